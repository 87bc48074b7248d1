#pragma once

#include <charconv>
#include <map>
#include <stdexcept>
#include <string>

namespace subvane::soak {

// The options of a soak program: "--name N" for each number it knows, each with its default.
class TSoakArguments {
public:
    TSoakArguments(int argc, char** argv, std::map<std::string, long long> defaults)
        : numbers_(std::move(defaults)) {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            auto known = option.starts_with("--") ? numbers_.find(option.substr(2)) : numbers_.end();
            if (known == numbers_.end() || i + 1 >= argc)
                throw std::invalid_argument(Usage(argv[0]));
            const std::string value = argv[++i];
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), known->second);
            if (ec != std::errc() || end != value.data() + value.size() || known->second < 0)
                throw std::invalid_argument(option + " expects a number, not \"" + value + "\"");
        }
    }

    int Number(const std::string& name) const { return static_cast<int>(numbers_.at(name)); }

private:
    std::string Usage(const char* program) const {
        std::string usage = std::string("usage: ") + program;
        for (const auto& [name, value] : numbers_)
            usage += " [--" + name + " N (" + std::to_string(value) + ")]";
        return usage;
    }

    std::map<std::string, long long> numbers_;
};

} // namespace subvane::soak
