// The resource compiler's two readers: a small tokenizer and recursive descent for the
// resource script, a line reader for the module definition.
#include "win16/resources/resource_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <utility>

#include "win16/base/ansi.h"
#include "win16/base/run_stopped.h"

namespace win16 {

namespace {

// Turns the text of a resource script into a ResourceScript and that of a module definition into a
// ModuleDefinition. For scripts, ScriptParser draws tokens from a Tokenizer with one token of
// lookahead; its methods each consume one construct, look style words up in the table below and
// collect the results in script_. Module definitions are cut into lines and words with trim and
// firstWord. Both readers stop at the first mistake: resourceFault throws with file, line and
// reason, so a half-read result is never returned.
struct StyleName {
    std::string_view name;
    DWORD value;
};

// The style constants a script may name.
constexpr std::array kStyleNames = {
    StyleName{"WS_OVERLAPPED", WS_OVERLAPPED}, StyleName{"WS_POPUP", WS_POPUP},
    StyleName{"WS_CHILD", WS_CHILD}, StyleName{"WS_VISIBLE", WS_VISIBLE},
    StyleName{"WS_DISABLED", WS_DISABLED}, StyleName{"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    StyleName{"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, StyleName{"WS_CAPTION", WS_CAPTION},
    StyleName{"WS_BORDER", WS_BORDER}, StyleName{"WS_DLGFRAME", WS_DLGFRAME},
    StyleName{"WS_VSCROLL", WS_VSCROLL}, StyleName{"WS_HSCROLL", WS_HSCROLL},
    StyleName{"WS_SYSMENU", WS_SYSMENU}, StyleName{"WS_THICKFRAME", WS_THICKFRAME},
    StyleName{"WS_GROUP", WS_GROUP}, StyleName{"WS_TABSTOP", WS_TABSTOP},
    StyleName{"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, StyleName{"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    StyleName{"DS_ABSALIGN", DS_ABSALIGN}, StyleName{"DS_SYSMODAL", DS_SYSMODAL},
    StyleName{"DS_LOCALEDIT", DS_LOCALEDIT}, StyleName{"DS_SETFONT", DS_SETFONT},
    StyleName{"DS_MODALFRAME", DS_MODALFRAME}, StyleName{"DS_NOIDLEMSG", DS_NOIDLEMSG},
    StyleName{"SS_LEFT", SS_LEFT}, StyleName{"SS_CENTER", SS_CENTER},
    StyleName{"SS_RIGHT", SS_RIGHT}, StyleName{"SS_ICON", SS_ICON},
    StyleName{"SS_BLACKRECT", SS_BLACKRECT}, StyleName{"SS_GRAYRECT", SS_GRAYRECT},
    StyleName{"SS_WHITERECT", SS_WHITERECT}, StyleName{"SS_BLACKFRAME", SS_BLACKFRAME},
    StyleName{"SS_GRAYFRAME", SS_GRAYFRAME}, StyleName{"SS_WHITEFRAME", SS_WHITEFRAME},
    StyleName{"SS_SIMPLE", SS_SIMPLE}, StyleName{"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    StyleName{"SS_NOPREFIX", SS_NOPREFIX}, StyleName{"BS_PUSHBUTTON", BS_PUSHBUTTON},
    StyleName{"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, StyleName{"BS_CHECKBOX", BS_CHECKBOX},
    StyleName{"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, StyleName{"BS_RADIOBUTTON", BS_RADIOBUTTON},
    StyleName{"BS_3STATE", BS_3STATE}, StyleName{"BS_AUTO3STATE", BS_AUTO3STATE},
    StyleName{"BS_GROUPBOX", BS_GROUPBOX}, StyleName{"BS_USERBUTTON", BS_USERBUTTON},
    StyleName{"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, StyleName{"BS_OWNERDRAW", BS_OWNERDRAW},
    StyleName{"BS_LEFTTEXT", BS_LEFTTEXT}, StyleName{"ES_LEFT", ES_LEFT},
    StyleName{"ES_CENTER", ES_CENTER}, StyleName{"ES_RIGHT", ES_RIGHT},
    StyleName{"ES_MULTILINE", ES_MULTILINE}, StyleName{"ES_UPPERCASE", ES_UPPERCASE},
    StyleName{"ES_LOWERCASE", ES_LOWERCASE}, StyleName{"ES_PASSWORD", ES_PASSWORD},
    StyleName{"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, StyleName{"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    StyleName{"ES_NOHIDESEL", ES_NOHIDESEL},
};

// The kind decides which field counts: number for a Number, text for the others but End. A default
// Token is an End, which is what read returns once the text is used up.
struct Token {
    enum class Kind { End, Word, Number, String, Punct } kind = Kind::End;
    std::string text;  // words and punctuation as written; strings unescaped, in ANSI
    long number = 0;
    int line = 1;
};

// Names a token for an error message. A string's content is left out; words and punctuation share
// the default case and appear in quotes.
std::string describe(const Token& t) {
    switch (t.kind) {
        case Token::Kind::End: return "the end of the file";
        case Token::Kind::String: return "a string";
        case Token::Kind::Number: return "the number " + std::to_string(t.number);
        default: return "'" + t.text + "'";
    }
}

// Cuts the script into tokens on demand. It holds views only, so the text and the file name must
// outlive it.
class Tokenizer {
public:
    Tokenizer(std::string_view text, std::string_view file) : text_(text), file_(file) {}

    // The reference is good only until next() drops the token; a caller that reads on must copy it
    // first.
    const Token& peek() {
        if (!ahead_) ahead_ = read();
        return *ahead_;
    }
    Token next() {
        Token t = peek();
        ahead_.reset();
        return t;
    }
    [[noreturn]] void fault(int line, std::string_view what) const { resourceFault(file_, line, what); }

private:
    Token read() {
        skipSpaceAndComments();
        Token t;
        t.line = line_;
        // Nothing advances here, so reading past the end gives End again each time.
        if (pos_ >= text_.size()) return t;
        char c = text_[pos_];
        // The cast matters for bytes above 0x7F: as a signed char they are negative, which the
        // character tests do not accept.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            t.kind = Token::Kind::Word;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                t.text += text_[pos_++];
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            t.kind = Token::Kind::Number;
            t.number = readNumber();
        } else if (c == '"') {
            t.kind = Token::Kind::String;
            t.text = readString();
        } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '-') {
            // A minus is a token of its own, so -1 arrives as two tokens and ScriptParser::number
            // joins them.
            t.kind = Token::Kind::Punct;
            t.text = text_.substr(pos_++, 1);
        } else {
            // Room for the longer form, "byte 0xE9" and its terminator. The mask keeps a negative
            // char from printing as FFFFFFE9.
            char shown[16];
            if (std::isprint(static_cast<unsigned char>(c)))
                std::snprintf(shown, sizeof shown, "'%c'", c);
            else
                std::snprintf(shown, sizeof shown, "byte 0x%02X", c & 0xFF);
            fault(line_, std::string("unexpected ") + shown);
        }
        return t;
    }

    void skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                // The one place where line_ goes up: a comment stops before its newline and a
                // string may not contain one.
                ++line_, ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    // Reads decimal or 0x digits with an optional L suffix. A leading zero does not mean octal:
    // 010 is ten. For 0x1F the value goes 1, then 1 * 16 + 15 = 31.
    long readNumber() {
        int base = 10;
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") base = 16, pos_ += 2;
        long value = 0;
        bool any = false;
        while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            char d = text_[pos_];
            int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10;
            // Hex letters pass the loop's test in decimal too and stop it here: 12AB ends after
            // 12, and the A left over is then reported as a malformed number.
            if (digit >= base) break;
            value = value * base + digit;
            // Tested after every digit, so the value never grows far beyond 32 bits; 0xFFFFFFFF is
            // the largest accepted.
            if (value > 0xFFFFFFFFL) fault(line_, "number too large");
            any = true, ++pos_;
        }
        // Only a bare 0x gets here, since read calls this on a digit.
        if (!any) fault(line_, "number without digits");
        if (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l')) ++pos_;
        if (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_])))
            fault(line_, "malformed number");
        return value;
    }

    // Collects the raw UTF-8 up to the closing quote, resolving escapes on the way, and converts
    // it to ANSI as a whole, because one character may span several bytes.
    std::string readString() {
        int startLine = line_;
        ++pos_;  // the opening quote
        std::string utf8;
        for (;;) {
            if (pos_ >= text_.size() || text_[pos_] == '\n') fault(startLine, "string without its closing quote");
            char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            // A text that ends right after the backslash yields a zero byte, which falls to the
            // default case and is reported.
            char e = pos_ < text_.size() ? text_[pos_++] : '\0';
            switch (e) {
                case 'n': utf8 += '\n'; break;
                case 't': utf8 += '\t'; break;
                case '"': utf8 += '"'; break;
                case '\\': utf8 += '\\'; break;
                default: fault(line_, "unknown escape in a string (\\n \\t \\\" \\\\ are known)");
            }
        }
        std::optional<std::string> ansi = ansiFromUtf8(utf8);
        if (!ansi) fault(startLine, "string holds a character outside the Windows character set");
        return *ansi;
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    // The token peek has read and next has not yet handed out; empty when the next one must still
    // be read.
    std::optional<Token> ahead_;
};

// One method for each construct of the script, deciding by the next token alone. Good for a single
// parse, which gives its result away.
class ScriptParser {
public:
    ScriptParser(std::string_view text, std::string_view file) : in_(text, file) {}

    ResourceScript parse() {
        while (in_.peek().kind != Token::Kind::End) {
            // Tested first, because a string table has no id in front, while icons and dialogs
            // start with theirs.
            if (isWord("STRINGTABLE")) {
                in_.next();
                parseStringTable();
                continue;
            }
            // A copy, since number() consumes the token; its line is where a duplicate id is
            // reported.
            Token id = in_.peek();
            int value = number(1, 0xFFFF, "a resource id");
            Token kind = in_.next();
            if (kind.kind == Token::Kind::Word && kind.text == "ICON") {
                parseIcon(value, id.line);
            } else if (kind.kind == Token::Kind::Word && kind.text == "DIALOG") {
                parseDialog(value, id.line);
            } else {
                in_.fault(kind.line, "expected ICON or DIALOG, found " + describe(kind));
            }
        }
        // The move is written out because script_ is a member, which a plain return would copy.
        return std::move(script_);
    }

private:
    // Looks without consuming. Case counts: "begin" is not BEGIN.
    bool isWord(std::string_view word) {
        const Token& t = in_.peek();
        return t.kind == Token::Kind::Word && t.text == word;
    }
    bool isPunct(std::string_view p) {
        const Token& t = in_.peek();
        return t.kind == Token::Kind::Punct && t.text == p;
    }

    void expectPunct(std::string_view p) {
        Token t = in_.next();
        if (t.kind != Token::Kind::Punct || t.text != p)
            in_.fault(t.line, "expected '" + std::string(p) + "', found " + describe(t));
    }

    // Reads an optional minus and a number, and checks the range with the sign applied: for a
    // control id, - and 1 give -1, which is allowed, while - and 2 are refused. Callers pass
    // bounds that fit an int, which makes the final cast exact.
    int number(long min, long max, std::string_view what) {
        Token t = in_.next();
        bool negative = t.kind == Token::Kind::Punct && t.text == "-";
        if (negative) t = in_.next();
        if (t.kind != Token::Kind::Number) in_.fault(t.line, "expected " + std::string(what) + ", found " + describe(t));
        long value = negative ? -t.number : t.number;
        if (value < min || value > max)
            in_.fault(t.line, std::to_string(value) + " is out of range for " + std::string(what));
        return int(value);
    }

    std::string string(std::string_view what) {
        Token t = in_.next();
        if (t.kind != Token::Kind::String) in_.fault(t.line, "expected " + std::string(what) + ", found " + describe(t));
        return t.text;
    }

    DWORD styleExpression() {
        DWORD style = 0;
        // The loop's condition consumes the '|' and then counts as true through its comma
        // operator, so a style must follow every bar. WS_CHILD | WS_VISIBLE gives 0x40000000 |
        // 0x10000000 = 0x50000000; a bar followed by a comma is a fault.
        do {
            Token t = in_.next();
            if (t.kind == Token::Kind::Number) {
                style |= DWORD(t.number);
            } else if (t.kind == Token::Kind::Word) {
                auto known = std::find_if(kStyleNames.begin(), kStyleNames.end(),
                                          [&](const StyleName& s) { return s.name == t.text; });
                if (known == kStyleNames.end()) in_.fault(t.line, "unknown style '" + t.text + "'");
                style |= known->value;
            } else {
                in_.fault(t.line, "expected a style, found " + describe(t));
            }
        } while (isPunct("|") && (in_.next(), true));
        return style;
    }

    // Opens a block with either form. The form is not remembered, so atEnd accepts END or a
    // closing brace for both.
    void begin() {
        Token t = in_.next();
        bool ok = (t.kind == Token::Kind::Word && t.text == "BEGIN") || (t.kind == Token::Kind::Punct && t.text == "{");
        if (!ok) in_.fault(t.line, "expected BEGIN, found " + describe(t));
    }
    // Consumes the END it finds, so a loop over it leaves the parser behind the block. Running out
    // of text is a fault here, which names the missing END instead of the item that would be
    // expected next.
    bool atEnd() {
        if (in_.peek().kind == Token::Kind::End) in_.fault(in_.peek().line, "END missing at the end of the file");
        if (!isWord("END") && !isPunct("}")) return false;
        in_.next();
        return true;
    }

    void parseStringTable() {
        begin();
        while (!atEnd()) {
            // Taken before the entry is read, so that a duplicate is reported where it starts.
            int line = in_.peek().line;
            UINT id = UINT(number(0, 0xFFFF, "a string id"));
            // The comma between id and text is optional.
            if (isPunct(",")) in_.next();
            std::string text = string("the string's text");
            // emplace keeps the first entry and reports false for a second. All string tables fill
            // the same map, so an id repeated in another table is caught too.
            if (!script_.strings.emplace(id, std::move(text)).second)
                in_.fault(line, "string " + std::to_string(id) + " is defined twice");
        }
    }

    // Keeps the file name and the line of the statement; the icon file is not opened here. Icons
    // and dialogs have separate maps, so an icon and a dialog may share an id.
    void parseIcon(int id, int line) {
        std::string file = string("the icon's file name");
        if (!script_.icons.emplace(id, ResourceScript::Icon{std::move(file), line}).second)
            in_.fault(line, "icon " + std::to_string(id) + " is defined twice");
    }

    void parseDialog(int id, int line) {
        DialogTemplate d;
        d.id = id;
        placement(d.x, d.y, d.cx, d.cy);
        // STYLE, CAPTION and FONT may come in any order or be left out, which keeps the template's
        // own defaults. A repeated one replaces the earlier, styles included: they are not
        // combined across statements.
        for (;;) {
            if (isWord("STYLE")) {
                in_.next();
                d.style = styleExpression();
            } else if (isWord("CAPTION")) {
                in_.next();
                d.caption = string("the caption");
            } else if (isWord("FONT")) {
                in_.next();
                d.pointSize = number(1, 0x7FFF, "a point size");
                expectPunct(",");
                d.faceName = string("the font's face name");
            } else {
                break;
            }
        }
        begin();
        while (!atEnd()) d.items.push_back(control());
        // Entered only when its block is complete, since the items belong to the template that is
        // moved in.
        if (!script_.dialogs.emplace(id, std::move(d)).second)
            in_.fault(line, "dialog " + std::to_string(id) + " is defined twice");
    }

    // The fields have a fixed order with a comma between each: text, id, class, style, placement.
    // The class name is taken as written and not checked here.
    DialogItemTemplate control() {
        Token keyword = in_.next();
        if (keyword.kind != Token::Kind::Word || keyword.text != "CONTROL")
            in_.fault(keyword.line, "expected CONTROL or END, found " + describe(keyword));
        DialogItemTemplate item;
        item.text = string("the control's text");
        expectPunct(",");
        // -1 is the customary id of controls that no one addresses, such as labels.
        item.id = number(-1, 0xFFFF, "a control id");
        expectPunct(",");
        item.className = string("the control's class");
        expectPunct(",");
        item.style = styleExpression();
        expectPunct(",");
        placement(item.x, item.y, item.cx, item.cy);
        return item;
    }

    // Four numbers into the caller's variables, held to what a signed 16-bit int can carry.
    // Positions may be negative, sizes may not.
    void placement(int& x, int& y, int& cx, int& cy) {
        x = number(-0x8000, 0x7FFF, "x");
        expectPunct(",");
        y = number(-0x8000, 0x7FFF, "y");
        expectPunct(",");
        cx = number(0, 0x7FFF, "a width");
        expectPunct(",");
        cy = number(0, 0x7FFF, "a height");
    }

    Tokenizer in_;
    ResourceScript script_;
};

// Returns a part of the same text, not a copy; a text of spaces alone becomes empty. It also takes
// off the carriage return of files with CRLF line ends.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits "WndProc @1" into "WndProc" and "@1"; a lone word leaves the second part empty. The line
// must be trimmed already, since a leading space would give an empty first word.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    return {line.substr(0, end), trim(line.substr(end))};
}

}  // namespace

// Never returns, which the readers rely on: they use a value right after the check that would have
// faulted. The message reads like "app.rc:12: unknown style 'X'".
void resourceFault(std::string_view fileName, int line, std::string_view what) {
    throw RunStopped{2, std::string(fileName) + ":" + std::to_string(line) + ": " + std::string(what)};
}

// The parser lives only for this call, so its views of the caller's text are not kept.
ResourceScript parseResourceScript(std::string_view text, std::string_view fileName) {
    return ScriptParser(text, fileName).parse();
}

// Takes one statement per line. Export lines follow EXPORTS until a NAME or DESCRIPTION ends the
// list; inExports carries that state from line to line.
ModuleDefinition parseModuleDefinition(std::string_view text, std::string_view fileName) {
    ModuleDefinition module;
    bool inExports = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a newline the last line is the whole rest, and emptying the text ends the loop.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // The comment is cut off first, so that the spaces before its semicolon are trimmed too.
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        auto [word, rest] = firstWord(line);
        if (word == "NAME") {
            inExports = false;
            // Only the first word after NAME is kept; the rest of the line is ignored.
            module.name = std::string(firstWord(rest).first);
            if (module.name.empty()) resourceFault(fileName, lineNumber, "NAME without a name");
        } else if (word == "DESCRIPTION") {
            inExports = false;
            // Two characters at least, or a lone quote would count as both opening and closing.
            // Either kind of quote will do if both ends match.
            bool quoted = rest.size() >= 2 && (rest.front() == '\'' || rest.front() == '"') && rest.back() == rest.front();
            if (!quoted) resourceFault(fileName, lineNumber, "DESCRIPTION needs a quoted text");
            std::optional<std::string> ansi = ansiFromUtf8(rest.substr(1, rest.size() - 2));
            if (!ansi) resourceFault(fileName, lineNumber, "DESCRIPTION holds a character outside the Windows character set");
            module.description = *ansi;
        } else if (word == "EXPORTS") {
            inExports = true;
            if (!rest.empty()) resourceFault(fileName, lineNumber, "EXPORTS stands on a line of its own");
        } else if (inExports) {
            auto [ordinalText, extra] = firstWord(rest);
            int ordinal = 0;
            // More than the '@' alone, and nothing after the ordinal.
            bool ok = ordinalText.size() > 1 && ordinalText.front() == '@' && extra.empty();
            for (char c : ordinalText.substr(ok ? 1 : 0)) {
                // Builds the ordinal digit by digit: @12 goes 1, then 1 * 10 + 2 = 12. A value
                // such as 70000 can come out of the loop with ok still true, so the range test
                // below is needed as well.
                ok = ok && std::isdigit(static_cast<unsigned char>(c)) && ordinal < 0xFFFF;
                ordinal = ordinal * 10 + (c - '0');
            }
            if (!ok || ordinal < 1 || ordinal > 0xFFFF)
                resourceFault(fileName, lineNumber, "an export is written 'NAME @ordinal'");
            // Searched one by one, since the map is keyed by name and cannot find an ordinal
            // itself. A repeated name is caught by emplace below.
            for (const auto& [name, used] : module.exports)
                if (used == ordinal) resourceFault(fileName, lineNumber, "ordinal " + std::to_string(ordinal) + " is given twice");
            if (!module.exports.emplace(std::string(word), ordinal).second)
                resourceFault(fileName, lineNumber, "'" + std::string(word) + "' is exported twice");
        } else {
            resourceFault(fileName, lineNumber, "unknown statement '" + std::string(word) + "'");
        }
    }
    return module;
}

}  // namespace win16
