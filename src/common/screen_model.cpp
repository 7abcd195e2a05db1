#include "common/screen_model.hpp"

#include <algorithm>

namespace tavoril {

namespace {

// What a clear, a scroll or an erase leaves in a cell.
constexpr Cell Blank{' ', 7, true};

}  // namespace

std::string ScreenModel::rowText(int row) const {
    const auto& cells = cells_[row];
    std::string text;
    for (const Cell& cell : cells) text += static_cast<char>(cell.ch);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void ScreenModel::put(unsigned char ch, std::uint8_t color) {
    cells_[row_][column_] = Cell{ch, color, true};
    if (++column_ == ScreenColumns) newLine();
}

void ScreenModel::newLine() {
    column_ = 0;
    if (row_ + 1 < ScreenRows) {
        ++row_;
        return;
    }
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(Blank);
    ++scrolls_;
}

void ScreenModel::clear() {
    // One row made blank, and copied whole into the others.
    cells_[0].fill(Blank);
    std::fill(cells_.begin() + 1, cells_.end(), cells_[0]);
    row_ = 0;
    column_ = 0;
    ++clears_;
    scrolls_ = 0;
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
    cells_[row_][column_] = Blank;
}

void ScreenModel::moveTo(int row, int column) {
    row_ = std::clamp(row, 0, ScreenRows - 1);
    column_ = std::clamp(column, 0, ScreenColumns - 1);
}

}  // namespace tavoril
