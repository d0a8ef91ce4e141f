#pragma once

#include <string_view>

// The rules of a line file (LineFile) on its characters, of whatever type: the UTF-16 text
// the slow readers decode first, or the Windows-1252 bytes the definition list reads as they
// are. Both give the same lines and the same fields, since every character the rules look at
// (CR, LF, blank, tab, double quote, comma) is a byte of its own in Windows-1252 and no other
// byte decodes to it. Header-only: the list runs them on every line of every header file.
namespace LineRule {

template <typename Char> using Text = std::basic_string_view<Char>;

// The first line of `rest`, which is left holding what follows the line's end: CR LF, a lone
// CR or a lone LF. A last line without an end is a line; nothing after the last end is none,
// so the lines of a text are taken while `rest` is not empty.
template <typename Char> Text<Char> takeLine(Text<Char>& rest) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != Char('\r') && rest[end] != Char('\n'))
        ++end;
    const Text<Char> line = rest.substr(0, end);
    std::size_t next = end;
    if (next < rest.size() && rest[next] == Char('\r') && next + 1 < rest.size() &&
        rest[next + 1] == Char('\n'))
        ++next;
    if (next < rest.size())
        ++next;
    rest.remove_prefix(next);
    return line;
}

// Hands the fields of one line, in order, to `take(field, bare)`, by the sequential-input
// rule:
//  - a field that begins, after blanks and tabs, with a double quote runs to the next double
//    quote (or the line's end without one) and is handed without its quotes, `bare` false;
//    whatever follows its closing quote up to the next comma belongs to no field;
//  - a bare field runs to the next comma or the line's end and is handed as it stands,
//    `bare` true: it is read without the white space at either end, which its reader drops
//    once the field is decoded (QString::trimmed), so that a Windows-1252 no-break space
//    counts as one.
// So an empty line is one empty field, and a comma at a line's end is followed by another.
// `take` returns false to stop; then so does this.
template <typename Char, typename Take> bool forEachField(Text<Char> line, Take&& take) {
    constexpr auto none = Text<Char>::npos;
    const std::size_t n = line.size();
    std::size_t i = 0;
    for (;;) {
        while (i < n && (line[i] == Char(' ') || line[i] == Char('\t')))
            ++i;
        std::size_t comma = none;
        if (i < n && line[i] == Char('"')) {
            const std::size_t close = line.find(Char('"'), i + 1);
            const std::size_t end = close == none ? n : close;
            if (!take(line.substr(i + 1, end - i - 1), false))
                return false;
            if (end + 1 < n)
                comma = line.find(Char(','), end + 1);
        } else {
            comma = line.find(Char(','), i);
            if (!take(line.substr(i, (comma == none ? n : comma) - i), true))
                return false;
        }
        if (comma == none)
            return true;
        i = comma + 1;
    }
}

} // namespace LineRule
