// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A list of many rows: a header click (--only sort), a keystroke in an edit box (keystroke) and
// the row commands (rows); "list" names all three.
#include "figures.h"

#include "benchutil.h"
#include "benchwindow.h"
#include "cellcollation.h"
#include "listtestutil.h"
#include "readnames.h"
#include "songrows.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void SortFigure(TBenchWindow &Window, const QLocale &Locale, const std::string &LocaleName)
{
    QLocale::setDefault(Locale);
    QHeaderView *Header = Window.Form.lsFiles->header();
    const int Sequence[] = {colSongName,    colSongAuthor, colSongAuthor, colLevelAuthor, colLevels,
                            colNewFilename, colFilename,   colSongName,   colSongName,    colLevelAuthor};
    std::vector<double> Clicks, Repaints, Plain;
    bool SameOrder = true;
    for (int Column : Sequence) {
        QStringList Texts = ColumnTexts(Window.Form.lsFiles, Column);
        Clicks.push_back(TimeUs([&] { emit Header->sectionClicked(Column); }));
        Repaints.push_back(TimeUs([&] { Settle(); }));
        const bool Descending = Header->sortIndicatorOrder() == Qt::DescendingOrder;
        const TCellCollator Collator;
        Plain.push_back(TimeUs([&] {
            // The same algorithm and comparisons as the list's own sort.
            std::stable_sort(Texts.begin(), Texts.end(), [&](const QString &A, const QString &B) {
                return Descending ? Collator.Compare(B, A) < 0 : Collator.Compare(A, B) < 0;
            });
        }));
        SameOrder = SameOrder && Texts == ColumnTexts(Window.Form.lsFiles, Column);
    }
    QLocale::setDefault(QLocale::system());
    if (!SameOrder)
        std::printf("warning: the list's order differs from the plain sort's\n");
    Figure("header click, " + std::to_string(Window.RowCount()) + " rows, " + LocaleName + " (ms)",
           Median(Clicks) / 1000, Median(Plain) / 1000, "ms", "same texts, plain C++ sort", 1.5);
    // Painting the rows in view costs the same whatever the row count; shown apart.
    Info("  then relayout and repaint", Median(Repaints) / 1000, "ms");
}

// Microseconds per keystroke typed into the song name box of a selected row in the middle.
double KeystrokeUs(TBenchWindow &Window)
{
    Window.Select(Window.RowCount() / 2);
    QLineEdit *Edit = Window.Form.edSongName;
    std::vector<double> Keys;
    for (int i = 0; i < 150; ++i) {
        Keys.push_back(TimeUs([&] {
            QTest::keyClick(Edit, Qt::Key_X);
            Settle();
        }));
        Keys.push_back(TimeUs([&] {
            QTest::keyClick(Edit, Qt::Key_Backspace);
            Settle();
        }));
    }
    return Median(Keys);
}

struct TRowCosts {
    double Toggle = 0, Remove = 0, Clear = 0, Rename = 0; // µs per click
    double Pattern = 0;                                   // µs per pattern picked in its box
    double PatternRepaint = 0;                            // µs to repaint the rows in view after it
    double CorePattern = 0;                               // µs per pattern, the same rows without a window
};

// The presets the pattern box offers first, as picking them there gives them.
TNamePattern Preset(size_t Index)
{
    return *TNamePattern::TryParse(std::string(NamePatternPresets[Index]));
}

// The same rows named by the same two patterns in turn, by the core alone, as the terminal
// names them.
std::vector<double> CorePatternUs(const std::vector<std::string> &Rows, size_t Count)
{
    TSongRows Songs;
    ReadSongRows({Rows.begin(), Rows.begin() + static_cast<std::ptrdiff_t>(std::min(Count, Rows.size()))}, Preset(0),
                 stderr, Songs);
    std::vector<double> Times;
    for (size_t i = 1; i <= 4; ++i)
        Times.push_back(TimeUs([&] { Songs.SetPattern(Preset(i % 2)); }));
    return Times;
}

// Hard links of the first Count row archives in a fresh folder, so a rename leaves the
// originals as they are.
std::vector<std::string> LinkedCopies(const std::vector<std::string> &Rows, size_t Count, const std::string &Folder)
{
    ::mkdir(Folder.c_str(), 0700);
    std::vector<std::string> Copies;
    for (size_t i = 0; i < Count && i < Rows.size(); ++i) {
        const std::string Copy = Folder + Rows[i].substr(Rows[i].rfind('/'));
        if (::link(Rows[i].c_str(), Copy.c_str()) == 0)
            Copies.push_back(Copy);
    }
    return Copies;
}

TRowCosts RowCosts(const TOptions &Options, const std::vector<std::string> &Rows, int Count)
{
    TRowCosts Costs;
    const QStringList Paths = ToQt(Rows, static_cast<size_t>(Count));
    std::vector<double> Toggle, Remove, Clear, Rename, Pattern, PatternRepaint, CorePattern;
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        TBenchWindow Window;
        Window.Drop(Paths);
        for (int i = 0; i < 4; ++i)
            Toggle.push_back(TimeUs([&] {
                Window.Form.btnToggleCheckboxesClick(Window.Form.btnToggleCheckboxes);
                Settle();
            }));
        // Every row is named again, its warnings looked at, the file system asked whether the
        // name is taken; back to the default last, so the bench leaves no pattern kept.
        // Painting the rows in view costs the same whatever the row count, and the core draws
        // nothing: it is shown apart, as after a header click.
        for (int i = 1; i <= 4; ++i) {
            Pattern.push_back(TimeUs([&] { Window.Form.cbNamePattern->setCurrentIndex(i % 2); }));
            PatternRepaint.push_back(TimeUs([&] { Settle(); }));
        }
        const std::vector<double> Core = CorePatternUs(Rows, static_cast<size_t>(Count));
        CorePattern.insert(CorePattern.end(), Core.begin(), Core.end());
        for (int i = 0; i < 8; ++i) {
            Window.Select(Window.RowCount() / 2);
            Remove.push_back(TimeUs([&] {
                Window.Form.btnRemoveRowClick(Window.Form.btnRemoveRow);
                Settle();
            }));
        }
        // A clear of 1,000 rows takes about a millisecond: one sample per round is at the mercy
        // of a single interruption, so take three.
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                Window.Drop(Paths);
            Clear.push_back(TimeUs([&] { Window.Clear(); }));
        }

        const std::string Folder = Options.TmpfsTemp + "/rename-" + std::to_string(Count) + "-" + std::to_string(Round);
        const std::vector<std::string> Copies = LinkedCopies(Rows, static_cast<size_t>(Count), Folder);
        Window.Drop(ToQt(Copies, Copies.size()));
        Window.Form.btnToggleCheckboxesClick(Window.Form.btnToggleCheckboxes);
        Settle();
        Window.Answer = QMessageBox::Yes; // take the renamed rows out of the list
        Window.Dialogs = 0;
        Rename.push_back(TimeUs([&] {
            Window.Form.btnRenameFilesClick(Window.Form.btnRenameFiles);
            Settle();
        }));
        if (Window.RowCount() != 0 || Window.Dialogs != 1)
            std::printf("warning: after renaming %zu rows %d stayed and %d dialogs were shown\n", Copies.size(),
                        Window.RowCount(), Window.Dialogs);
        RemoveTree(Folder);
    }
    return {Median(Toggle),  Median(Remove),         Median(Clear),      Median(Rename),
            Median(Pattern), Median(PatternRepaint), Median(CorePattern)};
}

void ListFigures(const TOptions &Options, const std::function<bool(const char *)> &Wanted)
{
    UseTempFolder(Options.TmpfsTemp + "/");
    std::vector<std::string> Rows = ZipFiles(Options.Rows);
    if (Rows.size() < static_cast<size_t>(Options.ManyRows))
        std::printf("warning: only %zu row archives for %d rows; names repeat\n", Rows.size(), Options.ManyRows);
    const int Many = Options.ManyRows, Some = Options.SomeRows, Few = Options.FewRows;

    if (Wanted("sort") || Wanted("keystroke")) {
        TBenchWindow Window;
        Window.Drop(ToQt(Rows, static_cast<size_t>(Many)));
        if (Wanted("sort")) {
            SortFigure(Window, QLocale::system(), "locale " + QLocale::system().name().toStdString());
            SortFigure(Window, QLocale(QLocale::English, QLocale::UnitedStates), "en_US collation");
        }
        if (Wanted("keystroke")) {
            const double KeyMany = KeystrokeUs(Window);
            TBenchWindow Small;
            Small.Drop(ToQt(Rows, static_cast<size_t>(Few)));
            const double KeyFew = KeystrokeUs(Small);
            Figure("keystroke in an edit box, " + std::to_string(Many) + " rows (us)", KeyMany, KeyFew, "us",
                   "the same with " + std::to_string(Few) + " rows", 1.5);
        }
    }
    if (!Wanted("rows"))
        return;
    const TRowCosts ManyCosts = RowCosts(Options, Rows, Many);
    const TRowCosts SomeCosts = RowCosts(Options, Rows, Some);
    const std::string Versus = "the same with " + std::to_string(Some) + " rows";
    const std::string At = ", " + std::to_string(Many) + " rows (ms)";
    Figure("Toggle Checkbox" + At, ManyCosts.Toggle / 1000, SomeCosts.Toggle / 1000, "ms", Versus, 11);
    Figure("Remove Row" + At, ManyCosts.Remove / 1000, SomeCosts.Remove / 1000, "ms", Versus, 11);
    Figure("Clear List" + At, ManyCosts.Clear / 1000, SomeCosts.Clear / 1000, "ms", Versus, 11);
    Figure("Rename Checked Files" + At, ManyCosts.Rename / 1000, SomeCosts.Rename / 1000, "ms", Versus, 11);
    Figure("name pattern picked" + At, ManyCosts.Pattern / 1000, ManyCosts.CorePattern / 1000, "ms",
           "the core naming the same rows, no window", 1.3);
    Info("  then repaint", ManyCosts.PatternRepaint / 1000, "ms");
}

} // namespace

void ListBench(const TFigureRun &Run)
{
    ListFigures(Run.Options, Run.Wanted);
}
