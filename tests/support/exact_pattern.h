#pragma once
// Death tests match standard error against a regular expression: this one matches
// exactly `text`.
#include <string>

std::string exactly(const std::string &text);
