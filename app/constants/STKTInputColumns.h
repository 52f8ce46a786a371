#ifndef APP_STKTINPUTCOLUMNS_H
#define APP_STKTINPUTCOLUMNS_H

// The data columns of the detail input grid, in the order of its shipped setting
// (data/gen/make_grid.py). The setting's fixed row-number column comes first and
// is no data column: data column c is the setting's column c + 1, identity
// "col<c>". A project's cell colours are stored under these numbers.
namespace InputColumn {

enum Column : int {
    OrderNo,         // 序号
    ElementName,     // 构件名称: the element's Name, on element rows only
    DetailType,      // 零件类型: DetailTypeName
    DetailName,      // 零件名称: the detail's Name
    Code,            // 编号
    Material,        // 材质: Meterial
    Size,            // 规格(mm)
    Length,          // 长度(mm)
    Count,           // 数量
    Weight,          // 单重(kg)
    SumWeight,       // 总重(kg)
    Area,            // 单面积(m2)
    SumArea,         // 总面积(m2)
    FireproofTime,   // 防火时限
    FireproofPaint,  // 防火涂料
    Remark,          // 备注
    Bill,            // 清单类型: the element's Bill
    CleanRustLevel,  // 除锈等级
    BottomPaint,     // 底漆
    MidPaint,        // 中间漆
    TopPaint,        // 面漆
    ColumnCount
};

} // namespace InputColumn

#endif
