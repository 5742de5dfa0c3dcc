#pragma once

#include <memory>

#include "platform/services/progress_backup.h"

namespace commando::web {

// Export and import of the progress through the page: a download, a file picker.
std::shared_ptr<services::ProgressBackupService> page_progress_backup();

}  // namespace commando::web
