#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace subvane {

// Starts a program with an argument list (no shell) and does not wait for it: it is not this
// process's child, so nothing here waits to reap it. False when it could not be started.
bool StartDetached(const std::vector<std::string>& argv);

// Opens a web page in the default browser; only http and https addresses are opened.
bool OpenUrl(const std::string& url);

// Opens a file or folder with its default application; a relative path is taken from the working
// folder.
bool OpenPath(const std::string& path);

// True for an absolute http or https address.
bool IsWebAddress(std::string_view url);

// The "mailto:" address of a new e-mail to `address` with `subject`; empty unless `address` is a plain
// e-mail address (one "@" between letters, digits and ".-_+"), so nothing else can reach the mail program.
std::string MailtoUrl(std::string_view address, std::string_view subject);

// Percent-encodes a query value (RFC 3986: everything but unreserved characters).
std::string PercentEncode(std::string_view value);

} // namespace subvane
