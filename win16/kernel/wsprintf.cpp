// USER's wsprintf, the platform's small printf: %d %u %x %X use an int's low 16 bits as a
// 16-bit program's int, the l forms a long's low 32; the output stops at 1024 bytes.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <string>

#include "win16/kernel/text_buffer.h"
#include "win16/task/trace.h"

namespace {

// Builds the whole output in a std::string and only then copies it to the caller's buffer.
// wsprintf takes over plain characters itself and hands each '%' to convert, which reads flags,
// width and type, fetches the argument and appends it through pad. The format pointer and the
// va_list go by reference, so that both have moved on when the next conversion starts.
constexpr int kOutputLimit = 1024;

struct Field {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
};

void pad(std::string& out, const Field& field, std::string_view sign, std::string_view body) {
    std::size_t length = sign.size() + body.size();
    // Compared before subtracting, as both are unsigned: width 2 with a body of 5 gives 0, not a
    // huge fill.
    std::size_t fill = std::size_t(field.width) > length ? std::size_t(field.width) - length : 0;
    if (field.leftAlign) {
        out.append(sign).append(body).append(fill, ' ');
    } else if (field.zeroPad) {
        // Zeros go between sign and digits: -42 under %05d becomes -0042.
        out.append(sign).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(sign).append(body);
    }
}

std::string digits(std::uint32_t value, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // Runs at least once, so that 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), set[value % base]);
        value /= base;
    } while (value);
    return text;
}

// Formats one conversion at `*f` (past the '%'), advancing f.
void convert(std::string& out, const char*& f, va_list& args) {
    Field field;
    for (;; ++f) {
        if (*f == '-') field.leftAlign = true;
        else if (*f == '0') field.zeroPad = true;
        else break;
    }
    // Capped at every digit, so that a long row of digits cannot overflow the int.
    for (; *f >= '0' && *f <= '9'; ++f) field.width = std::min(field.width * 10 + (*f - '0'), kOutputLimit);
    bool isLong = *f == 'l' || *f == 'L';
    if (isLong) ++f;
    char type = *f;
    // A format ending inside a conversion leaves f on the terminator, which ends the caller's
    // loop.
    if (!type) return;
    ++f;
    switch (type) {
        case 'd':
        case 'i': {
            std::int32_t v = isLong ? std::int32_t(va_arg(args, long)) : std::int16_t(va_arg(args, int));
            // Negated as unsigned, since -2147483648 has no positive int32 counterpart.
            std::uint32_t magnitude = v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
            pad(out, field, v < 0 ? "-" : "", digits(magnitude, 10, false));
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint32_t v = isLong ? std::uint32_t(va_arg(args, long)) : std::uint16_t(va_arg(args, int));
            pad(out, field, "", digits(v, type == 'u' ? 10 : 16, type == 'X'));
            break;
        }
        case 'c': {
            char c = char(va_arg(args, int));
            pad(out, field, "", std::string_view(&c, 1));
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            pad(out, field, "", s ? s : "(null)");
            break;
        }
        default:  // %% and unknown types print the character itself
            pad(out, field, "", std::string_view(&type, 1));
    }
}

}  // namespace

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    win16::ApiCall call("wsprintf", format);
    std::string out;
    va_list args;
    va_start(args, format);
    for (const char* f = format ? format : ""; *f && out.size() < std::size_t(kOutputLimit);) {
        if (*f != '%') {
            out += *f++;
            continue;
        }
        ++f;
        convert(out, f, args);
    }
    va_end(args);
    // One %s can run past the limit, so the final cut is made here: at most 1023 characters and
    // the terminator.
    return call.result(win16::copyToBuffer(out, buffer, kOutputLimit));
}
