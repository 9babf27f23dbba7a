// Qt text written where the command line answers: a terminal, or a pipe in its place.
#pragma once

#include <QString>

#include <cstdio>

// Writes Text as it is, adding nothing.
void WriteText(std::FILE *To, const QString &Text);
