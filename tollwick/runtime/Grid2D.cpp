/*
 * CreateGrid works out the cell size once, and GetWorldPosition then derives each centre from the
 * stored values, so it must run first.
 */
#include "tollwick/runtime/Grid2D.h"

namespace Tollwick {

void Grid2D::CreateGrid(int rows, int columns, float width, float height, float gap, engine::Vector2 middle) {
    rowCount = rows;
    columnCount = columns;
    gridWidth = width;
    gridHeight = height;
    margins = gap;
    center = middle;
    // Three columns have four gaps: width 10 with gap 1 gives (10 - 4) / 3 = 2.
    cellWidth = (gridWidth - float(columnCount + 1) * margins) / float(columnCount);
    cellHeight = (gridHeight - float(rowCount + 1) * margins) / float(rowCount);
}

engine::Vector2 Grid2D::GetWorldPosition(int row, int column) const {
    // In that grid, centred on 0, column 0 lies at -5 + 1 + 1 = -3 and column 1 at 0.
    return {center.x - gridWidth / 2 + margins + cellWidth / 2 + float(column) * (cellWidth + margins),
            center.y - gridHeight / 2 + margins + cellHeight / 2 + float(row) * (cellHeight + margins)};
}

}  // namespace Tollwick
