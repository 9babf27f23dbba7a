// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "namepattern.h"

#include "asciicase.h"
#include "newname.h"

#include <vector>

// Turns a pattern's text into a small tree once, then walks that tree to write each row's name.
// TryParse builds the tree of text, fields and bracketed groups, with a bit mask of the fields
// used, and stores it as a shared constant that copies of a pattern point to. Render hands the
// tree and a row's values to RenderNodes, which calls itself for groups, appends to the caller's
// buffer and cuts back whatever proved to have no value. Runs of blanks inside text shrink at
// parsing, while spaces at the ends of a group or name go at rendering. MapKeyOf stands apart: it
// reads a key out of a file name.
struct TNamePattern::TNode {
    enum TKind : uint8_t { Literal, Placeholder, Group };
    TKind Kind = Literal;
    std::string Text; // Literal: the text, its blanks tidied; Group: its two brackets
    TNameField Field = TNameField::Song;
    std::vector<TNode> Inner; // Group
};

struct TNamePattern::TParsed {
    // Kept as given, blanks untidied, and this is what IsDefault compares: the default typed with
    // a doubled space does not count as the default.
    std::string Text;
    std::vector<TNode> Nodes;
    unsigned Fields = 0; // one bit per field used
};

namespace {

// The order must follow TNameField, as FieldNamed casts the index found here straight to the enum.
constexpr std::array<std::string_view, NameFieldCount> FieldNames{"author", "song", "mapper", "levels", "key"};

std::optional<TNameField> FieldNamed(std::string_view Name)
{
    while (!Name.empty() && Name.front() == ' ')
        Name.remove_prefix(1);
    while (!Name.empty() && Name.back() == ' ')
        Name.remove_suffix(1);
    for (size_t i = 0; i < FieldNames.size(); ++i)
        if (EqualsIgnoringAsciiCase(Name, FieldNames[i]))
            return static_cast<TNameField>(i);
    return std::nullopt;
}

// Only ever asked about "(" or "[", the two characters TryParse puts in Brackets.
char ClosingOf(char Open)
{
    return Open == '(' ? ')' : ']';
}

// A letter or a digit, of any script: text holding one says something of its own.
bool IsLabel(std::string_view Text)
{
    for (const char c : Text) {
        // Plain char may be signed, and then no byte would reach 0x80. Bytes from there up count
        // as a label, so UTF-8 text in other scripts passes without being decoded.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z'))
            return true;
    }
    return false;
}

// Leading and trailing spaces of Out from Start on.
void TrimSpacesFrom(std::string &Out, size_t Start)
{
    // The end goes first, so that text of spaces alone leaves nothing for the second loop. Nothing
    // before Start is touched: it may be an opening bracket or text the caller already had in the
    // buffer.
    size_t End = Out.size();
    while (End > Start && Out[End - 1] == ' ')
        --End;
    Out.resize(End);
    size_t First = Start;
    while (First < End && Out[First] == ' ')
        ++First;
    Out.erase(Start, First - Start);
}

constexpr size_t None = std::string::npos;

// Without HasValue the buffer is back at the length it had before the call.
struct TRendered {
    bool HasValue = false;
    // Set when the part is one bracketed part and nothing else: where the text inside the
    // brackets lies in the buffer.
    size_t SoleBegin = None, SoleEnd = None;
};

// Appends the part's name to Out, which every row of a pattern reuses: no allocation a row once
// the buffer has grown. Text that turns out to stand beside no value is appended and then cut off.
template <typename TNodes, typename TValues>
TRendered RenderNodes(const TNodes &Nodes, const TValues &Values, std::string &Out)
{
    using TNodeT = typename TNodes::value_type;
    const size_t Start = Out.size();
    // First and Last enclose everything from the first field or group to the last. Text outside
    // them is judged by IsLabel alone: "by {mapper} - " gives First 1 and Last 2, keeps "by " and
    // drops " - ".
    size_t First = 0, Last = Nodes.size();
    while (First < Last && Nodes[First].Kind == TNodeT::Literal)
        ++First;
    while (Last > First && Nodes[Last - 1].Kind == TNodeT::Literal)
        --Last;
    bool KeepPrefix = false, KeepSuffix = false;
    for (size_t i = 0; i < First; ++i)
        KeepPrefix = KeepPrefix || IsLabel(Nodes[i].Text);
    for (size_t i = Last; i < Nodes.size(); ++i)
        KeepSuffix = KeepSuffix || IsLabel(Nodes[i].Text);
    if (KeepPrefix)
        for (size_t i = 0; i < First; ++i)
            Out += Nodes[i].Text;

    TRendered Result;
    size_t ValueCount = 0;
    // With the default pattern and an empty song, " - " is appended and cut off again, then " "
    // before the group starts a new run and replaces it, giving "Author (Levels)".
    size_t RunBegin = First, RunEnd = First; // the text right before the next value
    bool NewRun = true;                      // the next text starts a run of its own, replacing the one before
    size_t SoleBegin = None, SoleEnd = None;
    for (size_t i = First; i < Last; ++i) {
        const TNodeT &Node = Nodes[i];
        if (Node.Kind == TNodeT::Literal) {
            if (NewRun)
                RunBegin = i;
            RunEnd = i + 1;
            NewRun = false;
            continue;
        }
        NewRun = true;
        const size_t Mark = Out.size();
        // The first value gets no text before it: with an empty author, " - " never appears in
        // front of the song.
        if (Result.HasValue)
            for (size_t j = RunBegin; j < RunEnd; ++j)
                Out += Nodes[j].Text;
        const size_t ValueAt = Out.size();
        size_t InnerBegin = None, InnerEnd = None;
        if (Node.Kind == TNodeT::Placeholder) {
            Out += Values[static_cast<size_t>(Node.Field)];
        } else {
            Out += Node.Text.front();
            const size_t InnerStart = Out.size();
            if (RenderNodes(Node.Inner, Values, Out).HasValue) {
                TrimSpacesFrom(Out, InnerStart);
                InnerBegin = InnerStart;
                InnerEnd = Out.size();
                Out += Node.Text.back();
            } else {
                Out.resize(ValueAt);
            }
        }
        // An empty field and a group cut back to ValueAt both end here. Cutting to Mark also
        // removes the text put before them, but the run stays, for a value that may follow
        // directly.
        if (Out.size() == ValueAt) {
            Out.resize(Mark);
            continue;
        }
        // The run is used up; otherwise a value directly after this one, as in "{author} -
        // {song}{key}", would get " - " a second time.
        RunBegin = RunEnd;
        Result.HasValue = true;
        if (++ValueCount == 1) {
            SoleBegin = InnerBegin;
            SoleEnd = InnerEnd;
        } else {
            SoleBegin = SoleEnd = None;
        }
    }
    // Also takes back a kept prefix, which was appended before it was known whether any value
    // follows.
    if (!Result.HasValue) {
        Out.resize(Start);
        return Result;
    }
    if (KeepSuffix)
        for (size_t i = Last; i < Nodes.size(); ++i)
            Out += Nodes[i].Text;
    if (!KeepPrefix && !KeepSuffix) {
        Result.SoleBegin = SoleBegin;
        Result.SoleEnd = SoleEnd;
    }
    return Result;
}

} // namespace

// The result is dereferenced unchecked, so DefaultNamePattern must stay a pattern that TryParse
// accepts.
TNamePattern::TNamePattern() : TNamePattern(*TryParse(DefaultNamePattern))
{
}

TNamePattern::TNamePattern(std::shared_ptr<const TParsed> Parsed) : Parsed_(std::move(Parsed))
{
}

std::optional<TNamePattern> TNamePattern::TryParse(std::string_view Text, TPatternError *Error)
{
    // Error is written only on failure; a successful parse leaves it as it was.
    const auto Fail = [&](TPatternError::TKind Kind, std::string What = {}) -> std::optional<TNamePattern> {
        if (Error)
            *Error = {Kind, std::move(What)};
        return std::nullopt;
    };
    auto Parsed = std::make_shared<TParsed>();
    Parsed->Text = Text;
    // The parts being read, innermost last; each bracket opens one.
    std::vector<std::vector<TNamePattern::TNode>> Open(1);
    // Open and FieldsIn hold one entry more than Brackets, the first being the pattern outside all
    // brackets. The three must be pushed and popped together.
    std::string Brackets;
    std::vector<unsigned> FieldsIn(1, 0);
    const auto AddText = [&](char c) {
        std::vector<TNamePattern::TNode> &Part = Open.back();
        if (Part.empty() || Part.back().Kind != TNode::Literal)
            Part.push_back({});
        std::string &Literal = Part.back().Text;
        // Blanks are tidied once here: one space, however many the pattern has.
        if (c == ' ' && !Literal.empty() && Literal.back() == ' ')
            return;
        Literal += c;
    };
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '{') {
            // Looking for either brace catches "{song {key}" as unclosed at its first "{", rather
            // than taking "song {key" for a field's name.
            const size_t Close = Text.find_first_of("{}", i + 1);
            if (Close == std::string_view::npos || Text[Close] == '{')
                return Fail(TPatternError::UnclosedBrace);
            const std::string_view Name = Text.substr(i + 1, Close - i - 1);
            const std::optional<TNameField> Field = FieldNamed(Name);
            if (!Field)
                return Fail(TPatternError::UnknownField, std::string(Name));
            TNode Node;
            Node.Kind = TNode::Placeholder;
            Node.Field = *Field;
            Open.back().push_back(std::move(Node));
            FieldsIn.back() |= 1u << static_cast<unsigned>(*Field);
            i = Close;
        } else if (c == '}') {
            return Fail(TPatternError::StrayClosingBrace);
        } else if (c == '(' || c == '[') {
            Open.emplace_back();
            Brackets += c;
            FieldsIn.push_back(0);
        } else if (c == ')' || c == ']') {
            if (Brackets.empty() || ClosingOf(Brackets.back()) != c)
                return Fail(TPatternError::UnbalancedBracket, std::string(1, c));
            std::vector<TNamePattern::TNode> Inner = std::move(Open.back());
            Open.pop_back();
            const char Opening = Brackets.back();
            Brackets.pop_back();
            const unsigned Fields = FieldsIn.back();
            FieldsIn.pop_back();
            // Passed outwards, so that in "[({key})]" the outer brackets count as holding a field
            // too, and the first entry ends as the mask of the whole pattern.
            FieldsIn.back() |= Fields;
            if (Fields == 0) {
                // Without a field it is text like any other, brackets and all.
                AddText(Opening);
                // Inner holds only text here, as a field or a nested group would have set a bit.
                // Going through AddText joins it to the text before it, making one node.
                for (const TNode &Node : Inner)
                    for (const char Letter : Node.Text)
                        AddText(Letter);
                AddText(c);
                continue;
            }
            TNode Node;
            Node.Kind = TNode::Group;
            Node.Text = {Opening, c};
            Node.Inner = std::move(Inner);
            Open.back().push_back(std::move(Node));
        } else if (IsLeftOutOfNames(c)) {
            return Fail(TPatternError::LeftOutCharacter, std::string(1, c));
        } else {
            AddText(c == '\t' ? ' ' : c);
        }
    }
    if (!Brackets.empty())
        return Fail(TPatternError::UnbalancedBracket, std::string(1, Brackets.back()));
    // Every bracket is closed by now, so the one entry left covers the whole pattern.
    if (FieldsIn.front() == 0)
        return Fail(TPatternError::NoField);
    Parsed->Nodes = std::move(Open.front());
    Parsed->Fields = FieldsIn.front();
    return TNamePattern(std::move(Parsed));
}

const std::string &TNamePattern::Text() const
{
    return Parsed_->Text;
}

bool TNamePattern::Uses(TNameField Field) const
{
    return Parsed_->Fields & (1u << static_cast<unsigned>(Field));
}

void TNamePattern::Render(const TNameValues &Values, std::string &Out) const
{
    const size_t Start = Out.size();
    const TRendered Name = RenderNodes(Parsed_->Nodes, Values, Out);
    // Brackets around the whole name set nothing apart from anything.
    if (Name.SoleBegin != None) {
        // The tail is cut first: erasing the front would shift the text and make SoleEnd wrong.
        Out.resize(Name.SoleEnd);
        Out.erase(Start, Name.SoleBegin - Start);
    }
    TrimSpacesFrom(Out, Start);
}

std::string MapKeyOf(std::string_view FileName, bool IsFolder)
{
    std::string_view Stem = FileName;
    if (!IsFolder)
        Stem.remove_suffix(FileExtension(FileName).size());
    // Counting goes on to a seventh digit, so that a longer run is told from a key of exactly six
    // and refused rather than cut short.
    size_t Digits = 0;
    while (Digits < Stem.size() && Digits <= 6 &&
           std::string_view("0123456789abcdefABCDEF").find(Stem[Digits]) != std::string_view::npos)
        ++Digits;
    if (Digits == 0 || Digits > 6)
        return {};
    if (Digits == Stem.size() || Stem.substr(Digits).starts_with(" ("))
        return std::string(Stem.substr(0, Digits));
    return {};
}
