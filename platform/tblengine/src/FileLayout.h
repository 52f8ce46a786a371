#ifndef TBLENGINE_FILELAYOUT_H
#define TBLENGINE_FILELAYOUT_H

// The model file, in one place. A model file is one SQLite 3 database:
//
//   tbl_file(key TEXT PRIMARY KEY, value TEXT NOT NULL)
//       'format' = 'STKT-TBL', 'version' = '2', 'modelKind', 'writer'
//   tbl_database(db_no INTEGER PRIMARY KEY, name TEXT, caption TEXT)
//   tbl_table(table_no INTEGER PRIMARY KEY, db_no, position,
//             owner_table_no, owner_field,     -- set for the schema of a nested-table field
//             name, alias, caption, kind, next_id,
//             schema TEXT,                     -- JSON: flags, relations, definitions, fields
//             data_table TEXT)                 -- the table holding the records, or NULL
//
// Each engine table of the model is a SQLite table of its own (data_table),
// named as the table, with the database name and a dot before it when the model
// has several databases ("DB.Element"); a name that is taken, or that SQLite or
// this layout keeps for itself, gets " (2)", " (3)", ... after it. Its rows are
// the records in table order:
//
//   "@Row" INTEGER PRIMARY KEY                -- the position, from 0
//   one column per field, in field order, named as the field:
//       integers, booleans, 64-bit integers  INTEGER (64-bit unsigned: the same 64 bits)
//       floats, date-times                   REAL (date-times: days since 1899-12-30;
//                                            -0 and NaN, which SQLite does not keep, as their 8 bytes in a BLOB)
//       texts, memos                         TEXT (UTF-8)
//       GUIDs                                TEXT ("{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}")
//       byte arrays                          BLOB
//       variants                             BLOB (the QVariant stream form, as in ValueCodec.h)
//   null values are NULL; calculated, summary and nested-table fields hold NULL.
//
// The record id is the key field, the first column after "@Row". Records of
// nested tables, and of tables wider than SQLite's column limit, are kept as
//
//   tbl_record(table_no, owner_rid, position, rid, data BLOB,   -- owner_rid 0 for top-level records
//              PRIMARY KEY(table_no, owner_rid, position))
//
// with data the encoded row of ValueCodec.h. Version 1 files (every record an
// encoded row) are no longer read.

namespace tblengine {
namespace layout {

inline const char* const format = "STKT-TBL";
constexpr int version = 2;

inline const char* const schema =
    "CREATE TABLE tbl_file(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE tbl_database(db_no INTEGER PRIMARY KEY, name TEXT NOT NULL, caption TEXT NOT NULL);"
    "CREATE TABLE tbl_table(table_no INTEGER PRIMARY KEY, db_no INTEGER NOT NULL, position INTEGER NOT NULL,"
    " owner_table_no INTEGER, owner_field INTEGER, name TEXT NOT NULL, alias TEXT NOT NULL,"
    " caption TEXT NOT NULL, kind INTEGER NOT NULL, next_id INTEGER NOT NULL, schema TEXT NOT NULL,"
    " data_table TEXT);"
    "CREATE TABLE tbl_record(table_no INTEGER NOT NULL, owner_rid INTEGER NOT NULL, position INTEGER NOT NULL,"
    " rid INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(table_no, owner_rid, position)) WITHOUT ROWID;";

inline const char* const rowColumn = "@Row";

// Fields past this are kept as encoded rows (SQLite allows 2,000 columns).
constexpr int maxDataColumns = 1999;

} // namespace layout
} // namespace tblengine

#endif
