// SPDX-FileCopyrightText: 2020-2026 The Tendrixer developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vdf.h"

#include "asciicase.h"
#include "fdio.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Steam's own files are a few kilobytes; anything far larger is no library list.
constexpr uint64_t VdfFileLimit = 16 * 1024 * 1024;
// Deep enough for any of Steam's files, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int DepthLimit = 64;

struct TToken {
    enum TKind { End, Open, Close, Word, Broken } Kind = End;
    std::string Text;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

class TReader {
public:
    explicit TReader(std::string_view Source) : Source_(Source) {}

    TToken Next()
    {
        for (;;) {
            SkipBlanks();
            if (Pos_ >= Source_.size())
                return {};
            const char c = Source_[Pos_];
            if (c == '{' || c == '}') {
                ++Pos_;
                return {c == '{' ? TToken::Open : TToken::Close, {}};
            }
            if (c == '[') {
                // A condition such as [$WIN32] qualifies the entry before it; every platform's
                // entry is kept, as a library's path is the same whichever it names.
                const size_t End = Source_.find(']', Pos_);
                if (End == std::string_view::npos)
                    return {TToken::Broken, {}};
                Pos_ = End + 1;
                continue;
            }
            return c == '"' ? Quoted() : Bare();
        }
    }

private:
    void SkipBlanks()
    {
        while (Pos_ < Source_.size()) {
            if (IsBlank(Source_[Pos_])) {
                ++Pos_;
            } else if (Source_.substr(Pos_, 2) == "//") {
                const size_t End = Source_.find('\n', Pos_);
                Pos_ = End == std::string_view::npos ? Source_.size() : End + 1;
            } else {
                return;
            }
        }
    }

    TToken Quoted()
    {
        TToken Token{TToken::Word, {}};
        for (++Pos_; Pos_ < Source_.size(); ++Pos_) {
            const char c = Source_[Pos_];
            if (c == '"') {
                ++Pos_;
                return Token;
            }
            if (c != '\\' || Pos_ + 1 >= Source_.size()) {
                Token.Text += c;
                continue;
            }
            const char e = Source_[++Pos_];
            if (e == 'n')
                Token.Text += '\n';
            else if (e == 't')
                Token.Text += '\t';
            else if (e == '\\' || e == '"')
                Token.Text += e;
            else
                Token.Text.append({'\\', e}); // not one of Valve's escapes: the backslash meant itself
        }
        return {TToken::Broken, {}};
    }

    TToken Bare()
    {
        const size_t Start = Pos_;
        while (Pos_ < Source_.size() && !IsBlank(Source_[Pos_]) && Source_[Pos_] != '"' && Source_[Pos_] != '{' &&
               Source_[Pos_] != '}')
            ++Pos_;
        return {TToken::Word, std::string(Source_.substr(Start, Pos_ - Start))};
    }

    std::string_view Source_;
    size_t Pos_ = 0;
};

// Reads entries into Block up to its "}" (or the text's end at the top); false when broken.
bool ReadBlock(TReader &Reader, TVdfNode &Block, int Depth)
{
    for (;;) {
        TToken Key = Reader.Next();
        if (Key.Kind == TToken::End)
            return Depth == 0;
        if (Key.Kind == TToken::Close)
            return Depth > 0;
        if (Key.Kind != TToken::Word)
            return false;
        TVdfNode Entry;
        Entry.Key = std::move(Key.Text);
        TToken Value = Reader.Next();
        if (Value.Kind == TToken::Word) {
            Entry.Value = std::move(Value.Text);
        } else if (Value.Kind == TToken::Open) {
            Entry.IsBlock = true;
            if (Depth + 1 >= DepthLimit || !ReadBlock(Reader, Entry, Depth + 1))
                return false;
        } else {
            return false;
        }
        Block.Children.push_back(std::move(Entry));
    }
}

} // namespace

const TVdfNode *TVdfNode::Find(std::string_view Name) const
{
    for (const TVdfNode &Child : Children)
        if (EqualsIgnoringAsciiCase(Child.Key, Name))
            return &Child;
    return nullptr;
}

std::optional<TVdfNode> ParseVdf(std::string_view Text)
{
    TReader Reader(Text);
    TVdfNode Root;
    Root.IsBlock = true;
    if (!ReadBlock(Reader, Root, 0))
        return std::nullopt;
    return Root;
}

std::optional<TVdfNode> ReadVdfFile(const std::string &Path)
{
    // Not held up by a FIFO in a file's place. A missing or unreadable file is no tree, as a
    // broken one is not: the caller passes over what it cannot read.
    const TFd Fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat St {};
    if (!Fd || ::fstat(Fd.get().Fd, &St) != 0 || !S_ISREG(St.st_mode))
        return std::nullopt;
    std::string Text;
    if (!ReadToEnd(Fd.get().Fd, Text, VdfFileLimit))
        return std::nullopt;
    return ParseVdf(Text);
}
