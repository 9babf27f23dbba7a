#include "namepattern.h"

#include "asciicase.h"
#include "newname.h"

#include <vector>

struct TNamePattern::TNode {
    enum TKind : uint8_t { Literal, Placeholder, Group };
    TKind Kind = Literal;
    std::string Text;        // Literal: the text, its blanks tidied; Group: its two brackets
    TNameField Field = TNameField::Song;
    std::vector<TNode> Inner; // Group
};

struct TNamePattern::TParsed {
    std::string Text;
    std::vector<TNode> Nodes;
    unsigned Fields = 0; // one bit per field used
};

namespace {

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

char ClosingOf(char Open)
{
    return Open == '(' ? ')' : ']';
}

// A letter or a digit, of any script: text holding one says something of its own.
bool IsLabel(std::string_view Text)
{
    for (const char c : Text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z'))
            return true;
    }
    return false;
}

void TrimSpaces(std::string &Text)
{
    const size_t First = Text.find_first_not_of(' ');
    if (First == std::string::npos) {
        Text.clear();
        return;
    }
    Text.erase(Text.find_last_not_of(' ') + 1);
    Text.erase(0, First);
}

struct TRendered {
    std::string Text;
    bool HasValue = false;
    // Set when the part is one bracketed part and nothing else: the text inside the brackets.
    std::optional<std::string> SoleGroup;
};

template <typename TNodes, typename TValues>
TRendered RenderNodes(const TNodes &Nodes, const TValues &Values);

template <typename TNodeT, typename TValues>
std::string RenderOne(const TNodeT &Node, const TValues &Values, std::optional<std::string> *Inner)
{
    if (Node.Kind == TNodeT::Placeholder)
        return Values[static_cast<size_t>(Node.Field)];
    TRendered Part = RenderNodes(Node.Inner, Values);
    if (!Part.HasValue)
        return {};
    TrimSpaces(Part.Text);
    if (Inner)
        *Inner = Part.Text;
    return Node.Text.front() + Part.Text + Node.Text.back();
}

template <typename TNodes, typename TValues>
TRendered RenderNodes(const TNodes &Nodes, const TValues &Values)
{
    using TNodeT = typename TNodes::value_type;
    size_t First = 0, Last = Nodes.size();
    while (First < Last && Nodes[First].Kind == TNodeT::Literal)
        ++First;
    while (Last > First && Nodes[Last - 1].Kind == TNodeT::Literal)
        --Last;
    std::string Prefix, Suffix;
    for (size_t i = 0; i < First; ++i)
        Prefix += Nodes[i].Text;
    for (size_t i = Last; i < Nodes.size(); ++i)
        Suffix += Nodes[i].Text;

    TRendered Out;
    size_t ValueCount = 0;
    std::string Between; // the text right before the next value
    bool NewRun = true;   // the next text starts a run of its own, replacing the one before
    std::optional<std::string> SoleGroup;
    for (size_t i = First; i < Last; ++i) {
        const TNodeT &Node = Nodes[i];
        if (Node.Kind == TNodeT::Literal) {
            if (NewRun)
                Between.clear();
            Between += Node.Text;
            NewRun = false;
            continue;
        }
        NewRun = true;
        std::optional<std::string> Inner;
        const std::string Text = RenderOne(Node, Values, &Inner);
        if (Text.empty())
            continue;
        if (Out.HasValue)
            Out.Text += Between;
        Between.clear();
        Out.Text += Text;
        Out.HasValue = true;
        SoleGroup = ++ValueCount == 1 ? std::move(Inner) : std::nullopt;
    }
    if (!Out.HasValue)
        return Out;
    const bool KeepPrefix = IsLabel(Prefix), KeepSuffix = IsLabel(Suffix);
    if (KeepPrefix)
        Out.Text.insert(0, Prefix);
    if (KeepSuffix)
        Out.Text += Suffix;
    if (!KeepPrefix && !KeepSuffix)
        Out.SoleGroup = std::move(SoleGroup);
    return Out;
}

} // namespace

TNamePattern::TNamePattern() : TNamePattern(*TryParse(DefaultNamePattern)) {}

TNamePattern::TNamePattern(std::shared_ptr<const TParsed> Parsed) : Parsed_(std::move(Parsed)) {}

std::optional<TNamePattern> TNamePattern::TryParse(std::string_view Text, TPatternError *Error)
{
    const auto Fail = [&](TPatternError::TKind Kind, std::string What = {}) -> std::optional<TNamePattern> {
        if (Error)
            *Error = {Kind, std::move(What)};
        return std::nullopt;
    };
    auto Parsed = std::make_shared<TParsed>();
    Parsed->Text = Text;
    // The parts being read, innermost last; each bracket opens one.
    std::vector<std::vector<TNamePattern::TNode>> Open(1);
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
            FieldsIn.back() |= Fields;
            if (Fields == 0) {
                // Without a field it is text like any other, brackets and all.
                AddText(Opening);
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

std::string TNamePattern::Render(const std::array<std::string, NameFieldCount> &Values) const
{
    TRendered Name = RenderNodes(Parsed_->Nodes, Values);
    // Brackets around the whole name set nothing apart from anything.
    while (Name.SoleGroup)
        Name = {std::move(*Name.SoleGroup), true, std::nullopt};
    TrimSpaces(Name.Text);
    return std::move(Name.Text);
}

std::string MapKeyOf(std::string_view FileName, bool IsFolder)
{
    std::string_view Stem = FileName;
    if (!IsFolder)
        Stem.remove_suffix(FileExtension(FileName).size());
    size_t Digits = 0;
    while (Digits < Stem.size() && Digits <= 6 && std::string_view("0123456789abcdefABCDEF").find(Stem[Digits]) !=
                                                     std::string_view::npos)
        ++Digits;
    if (Digits == 0 || Digits > 6)
        return {};
    if (Digits == Stem.size() || Stem.substr(Digits).starts_with(" ("))
        return std::string(Stem.substr(0, Digits));
    return {};
}
