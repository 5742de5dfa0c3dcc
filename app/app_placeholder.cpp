#include "scenes/launch.h"
