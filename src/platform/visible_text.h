#pragma once
// Text from fonts and file names made safe to print on a terminal: a FONT name or a file
// name may hold escape sequences that retitle or clear the terminal, carriage returns that
// hide what came before, or bytes that are no UTF-8 at all.
#include <string>
#include <string_view>

// The text with every C0 or C1 control character and DEL shown as an escape (\t, \n, \r,
// else \xHH for each of its bytes) and every byte that is not part of well-formed UTF-8
// as \xHH. Everything else, backslashes included, is kept as it is, so plain names print
// unchanged. For messages and reports on a terminal; files keep the bytes they hold.
std::string VisibleText(std::string_view text);
