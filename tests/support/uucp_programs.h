// Where the Debian package uucp puts the Taylor UUCP programs (for the
// UUCP node helpers only).
#pragma once

#include <string>

inline const std::string UUCICO = "/usr/sbin/uucico";
inline const std::string UUXQT = "/usr/sbin/uuxqt";

// A user program of the package: "uux", "uucp", "uustat", ...
inline std::string user_program(const std::string& name) {
    return "/usr/bin/" + name;
}
