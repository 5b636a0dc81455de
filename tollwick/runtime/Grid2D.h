#pragma once
// A grid of equal cells with the same gap between neighbours and around the
// border. Row 0 is the bottom row, column 0 the left one; indices are not
// checked, so positions outside the grid carry on with the same spacing.
// A grid needs at least one row and one column.

#include "engine/core/Vector2.h"

namespace Tollwick {

class Grid2D {
public:
    int RowCount() const { return rowCount; }
    int ColumnCount() const { return columnCount; }
    float CellWidth() const { return cellWidth; }
    float CellHeight() const { return cellHeight; }
    engine::Vector2 Center() const { return center; }

    void CreateGrid(int rowCount, int columnCount, float gridWidth, float gridHeight, float margins,
                    engine::Vector2 center);
    // The centre of a cell.
    engine::Vector2 GetWorldPosition(int row, int column) const;

private:
    int rowCount = 0;
    int columnCount = 0;
    float cellWidth = 0;
    float cellHeight = 0;
    float gridWidth = 0;
    float gridHeight = 0;
    float margins = 0;
    engine::Vector2 center;
};

}  // namespace Tollwick
