#pragma once
// Result codes of the font layer.
using StatusCode = int;
constexpr StatusCode StatusSuccess = 85;
constexpr StatusCode StatusFailure = 80;   // out of memory, any BDF or PCF-information read failure
constexpr StatusCode StatusBadFile = 83;   // no file type, cannot open, unknown SNF, backwards PCF table
