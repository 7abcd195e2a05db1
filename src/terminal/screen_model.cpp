#include "terminal/screen_model.hpp"

#include <algorithm>

namespace tavoril {

namespace {

// What a clear, a scroll or an erase leaves in a cell.
constexpr Cell Blank{' ', 7, true};

}  // namespace

void ScreenModel::write(std::string_view text, std::uint8_t color) {
    while (!text.empty()) {
        // What fits in the row from the cursor, in one go.
        const auto fits = std::min(text.size(), static_cast<std::size_t>(ScreenColumns - column_));
        Cell* cells = &cells_[row_][column_];
        for (std::size_t i = 0; i < fits; ++i) cells[i] = Cell{static_cast<unsigned char>(text[i]), color, true};
        text.remove_prefix(fits);
        column_ += static_cast<int>(fits);
        if (column_ == ScreenColumns) newLine();
    }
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

void ScreenModel::clear(std::uint8_t color) {
    // One row made blank, and copied whole into the others.
    cells_[0].fill(Blank);
    std::fill(cells_.begin() + 1, cells_.end(), cells_[0]);
    row_ = 0;
    column_ = 0;
    ++clears_;
    scrolls_ = 0;
    clearColor_ = color;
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
