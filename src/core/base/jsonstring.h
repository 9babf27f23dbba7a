// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a JSON string from bytes that need not be UTF-8, such as a path. No Qt, no I/O.
#pragma once

#include <string>
#include <string_view>

// Appends Bytes as a JSON string, quotes included. Valid UTF-8 is written as it is, with quotes,
// backslashes and control characters escaped; each byte that is not part of valid UTF-8 becomes
// the escape of a lone surrogate, \udc80 to \udcff, as Python's "surrogateescape" writes it:
// Python's os.fsencode(json.loads(...)) gives the bytes back exactly, and any JSON reader gets
// a string where the byte stood.
void AppendJsonString(std::string &Out, std::string_view Bytes);
