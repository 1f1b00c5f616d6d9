-- A printers table that lacks a column the model records are built from.
CREATE TABLE printers (make TEXT, model TEXT, defLanguage TEXT, notes TEXT, selectnotes TEXT);
INSERT INTO printers VALUES ('Vivoz', 'LP2844', 'EPL', '', '');
