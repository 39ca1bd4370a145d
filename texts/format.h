#pragma once
// The installer's one printf-style formatter. It fills `%s` and `%d` from the arguments in order and
// nothing else: an argument is copied as it stands (a path with `%` in it is never read as a
// pattern), the result grows as needed, and every other `%` sequence is kept as written, since a
// transliterated Russian text can carry one. A `%s`/`%d` with no argument left stays as written.
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One argument: a string, or an integer shown in decimal. Either fills either placeholder.
class FormatArg {
public:
    FormatArg(std::string_view text) : text_(text) {}
    FormatArg(const char* text) : text_(text ? text : "") {}
    FormatArg(const std::string& text) : text_(text) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T number)
        : text_(), length_(Digits(number)) {}

    std::string_view Text() const { return length_ ? std::string_view(digits_, length_) : text_; }

private:
    template <std::integral T>
    std::size_t Digits(T number) {
        // Written from the end, as unsigned magnitude, so the most negative value needs no special case.
        char buffer[sizeof digits_];
        std::size_t at = sizeof buffer;
        using Unsigned = std::make_unsigned_t<T>;
        const bool negative = number < 0;
        Unsigned magnitude = negative ? static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(number))
                                      : static_cast<Unsigned>(number);
        do {
            buffer[--at] = static_cast<char>('0' + magnitude % 10);
            magnitude = static_cast<Unsigned>(magnitude / 10);
        } while (magnitude != 0);
        if (negative) buffer[--at] = '-';
        const std::size_t length = sizeof buffer - at;
        for (std::size_t i = 0; i < length; ++i) digits_[i] = buffer[at + i];
        return length;
    }

    std::string_view text_;
    char digits_[24] = {};  // 20 digits and a sign for any 64-bit value
    std::size_t length_ = 0;
};

std::string FormatText(std::string_view pattern, std::span<const FormatArg> args);

// The same rules on UTF-16, for callers that convert pattern and arguments with different tables.
std::u16string FormatText(std::u16string_view pattern, std::span<const std::u16string_view> args);

template <typename... Args>
std::string FormatText(std::string_view pattern, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};  // the blank keeps the array non-empty
    return FormatText(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}
