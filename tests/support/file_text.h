#pragma once
// The whole of a file, byte for byte; empty when it cannot be read.
#include <string>

std::string fileText(const std::string &path);
