/*
 * Looks up line settings in the list tables, with a fallback in place of an entry for an index
 * past a table's end.
 */
#include "port/LineSettings.h"

namespace port {

namespace {

template <std::size_t N>
std::string_view ItemAt(const std::array<std::string_view, N>& items, std::size_t index) {
    // A value past the list's end gives an empty text, so Description still keeps its five fields.
    return index < N ? items[index] : std::string_view{};
}

} // namespace

std::optional<BaudRateChoice> FindBaudRate(std::string_view text) {
    for (std::size_t i = 0; i < BaudRateTable.size(); ++i) {
        if (BaudRateTable[i].Text == text) {
            return static_cast<BaudRateChoice>(i);
        }
    }
    return std::nullopt;
}

uint32_t LineSettings::BaudRateValue() const {
    const auto index = static_cast<std::size_t>(BaudRate);
    // Custom must not reach the table, where its Value is 0; the stored custom rate is returned
    // instead.
    if (BaudRate == BaudRateChoice::Custom || index >= BaudRateTable.size()) {
        return CustomBaudRate;
    }
    return BaudRateTable[index].Value;
}

std::string LineSettings::Description() const {
    return "[" + DeviceName + "," + std::to_string(BaudRateValue()) + "," +
           std::string(ItemAt(ParityItems, static_cast<std::size_t>(Parity))) + "," +
           std::to_string(DataBits) + "," +
           std::string(ItemAt(StopBitsItems, static_cast<std::size_t>(StopBits))) + "]";
}

} // namespace port
