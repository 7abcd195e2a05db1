#include "common/screen_model.hpp"

#include <algorithm>

namespace tavoril {

std::string ScreenModel::rowText(int row) const {
    const auto& cells = cells_[row];
    std::string text;
    for (const Cell& cell : cells) text += static_cast<char>(cell.ch);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool ScreenModel::put(unsigned char ch, std::uint8_t color) {
    cells_[row_][column_] = Cell{ch, color};
    if (++column_ < ScreenColumns) return false;
    nextRow();
    return true;
}

bool ScreenModel::newLine() { return nextRow(); }

bool ScreenModel::nextRow() {
    column_ = 0;
    if (row_ + 1 < ScreenRows) {
        ++row_;
        return false;
    }
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(Cell{});
    return true;
}

void ScreenModel::clear() {
    for (auto& cells : cells_) cells.fill(Cell{});
    row_ = 0;
    column_ = 0;
    ++clears_;
}

void ScreenModel::eraseBack() {
    if (column_ > 0) {
        --column_;
    } else if (row_ > 0) {
        --row_;
        column_ = ScreenColumns - 1;
    } else {
        return;
    }
    cells_[row_][column_] = Cell{};
}

void ScreenModel::moveTo(int row, int column) {
    row_ = std::clamp(row, 0, ScreenRows - 1);
    column_ = std::clamp(column, 0, ScreenColumns - 1);
}

}  // namespace tavoril
