#!/usr/bin/env bash
# Makes the store seeds of fuzz/corpus/store with the sqlite3 shell: stores
# of ours (journal and WAL mode, empty), files of another program or
# version, a table of another shape, and damaged copies. Small pages keep
# them at a few hundred bytes, so that the fuzzer's mutations reach the
# records. The inputs that once crashed live beside them and are not made here.
set -euo pipefail
cd "$(dirname "$0")/corpus/store"

ours="PRAGMA application_id=1129139780; PRAGMA user_version=1;"
schema="CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,
  int_value INTEGER CHECK (int_value BETWEEN -2147483648 AND 2147483647), text_value TEXT,
  CHECK ((int_value IS NULL) <> (text_value IS NULL))) STRICT, WITHOUT ROWID;"
rows="INSERT INTO prefs VALUES('coins',1200,NULL),('gun_no',3,NULL),('unlocked_levels',4,NULL),
  ('remove_ads',1,NULL),('player_name',NULL,'Rook'),('empty',NULL,'');"
make() {  # FILE JOURNAL_MODE SQL
  rm -f "$1"
  sqlite3 "$1" "PRAGMA page_size=512; PRAGMA journal_mode=$2; $3" >/dev/null
}
make valid.sqlite3 DELETE "$schema $ours $rows"
make valid_wal.sqlite3 WAL "$schema $ours $rows PRAGMA wal_checkpoint(TRUNCATE);"
make empty_store.sqlite3 DELETE "$schema $ours"
make other_app.sqlite3 DELETE "$schema PRAGMA application_id=42; PRAGMA user_version=1; $rows"
make newer_schema.sqlite3 DELETE "$schema PRAGMA application_id=1129139780; PRAGMA user_version=2; $rows"
make other_table.sqlite3 DELETE "CREATE TABLE prefs(key, int_value, text_value); $ours
  INSERT INTO prefs VALUES('coins',99999999999,NULL),(NULL,NULL,NULL),('both',1,'x');"
make extra_table.sqlite3 DELETE "$schema CREATE TABLE notes(t TEXT); CREATE INDEX n ON notes(t); $ours $rows
  INSERT INTO notes VALUES('a'),('b');"
damage() {  # FILE OFFSET BYTES: a copy of valid.sqlite3 with BYTES written at OFFSET
  cp valid.sqlite3 "$1"
  printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
damage damaged_page.sqlite3 516 $'\xff\xff\xff\xff\xff\xff\xff\xff'
damage damaged_schema.sqlite3 108 XXXXXXXX
head -c 700 valid.sqlite3 >truncated.sqlite3
printf 'coins=1200\ngun_no=3\n' >not_a_database.txt
: >empty_file
