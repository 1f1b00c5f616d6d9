-- Rows whose fields exercise how a catalogue row becomes a model record. The
-- table has an extra column (colour) and lacks the optional cupsModel and
-- prinGroup columns.
CREATE TABLE printers (make TEXT, model TEXT, defLanguage TEXT, notes TEXT, selectnotes TEXT,
                       trylang TEXT, resolution TEXT, colour TEXT);
INSERT INTO printers VALUES ('Godex', 'Two - Dashes - Here', 'ZPL', '', '', '', '203', 'red');
INSERT INTO printers VALUES ('Godex', 'Plain', '', '', '', '', '203', NULL);
INSERT INTO printers VALUES ('Godex', 'Upper', 'EPL', NULL, NULL, NULL, '203,300', 'blue');
INSERT INTO printers VALUES ('Godex', 'Noted', 'Godex', 'the note', 'the selection note', 'zpl', '300', '');
INSERT INTO printers VALUES ('Godex', 'Gappy', 'Godex', '', '', 'epl//zpl', '', '');
INSERT INTO printers VALUES ('Godex', 'EZ-1200', 'Godex', 'reference note', '', 'epl/zpl', '203', 'green');
