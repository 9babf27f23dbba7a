// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Rows and their proposed names: read songs join the list, and a typed value names its row
// again. The rows' model does the work; the window says which row.
#include "mainunit.h"

#include "droppipeline.h"
#include "songlistmodel.h"

std::vector<TSongRowId> TTendrixForm::GetFileSongTitle(std::vector<TDropResult> &Read, const TNamePattern &ReadWith)
{
    // Named beside the reading already, unless the pattern has changed since the drop began.
    return Songs->Add(Read, ReadWith);
}

void TTendrixForm::GenerateNewFilename(TSongRowId Row, TSongField Field, const QString &Value)
{
    Songs->SetValue(Row, Field, Value);
}
