/*
 * Holds the options of an ad load as a value that is filled through its Builder: AdRequest itself
 * offers only const access, while Builder, as a nested class, reaches the private members. The add
 * calls chain on one Builder, and build returns a copy, so the Builder can be added to and built
 * from again.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

namespace services {

// What an ad load asks for: targeting keywords, the devices that get test
// ads, and network extras. Built with AdRequest::Builder.
class AdRequest {
public:
    class Builder;

    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::string>& test_devices() const { return test_devices_; }
    const std::map<std::string, std::string>& extras() const { return extras_; }
    bool empty() const { return keywords_.empty() && test_devices_.empty() && extras_.empty(); }

private:
    std::vector<std::string> keywords_;
    std::vector<std::string> test_devices_;
    std::map<std::string, std::string> extras_;
};

// Defined outside AdRequest because it holds one by value, which needs the complete type.
class AdRequest::Builder {
public:
    Builder& add_keyword(std::string keyword) {
        request_.keywords_.push_back(std::move(keyword));
        return *this;
    }
    Builder& add_test_device(std::string device_id) {
        request_.test_devices_.push_back(std::move(device_id));
        return *this;
    }
    Builder& add_extra(std::string key, std::string value) {
        // The last value given for a key wins, whereas repeated keywords and devices are all kept.
        request_.extras_.insert_or_assign(std::move(key), std::move(value));
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace services
