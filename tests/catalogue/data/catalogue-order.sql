-- A Vivoz catalogue with the cases that order it: both reference models, one
-- of them twice and once in lower case, a row of the make written in lower
-- case, two "Other POS Printer" rows, and rows of other makes.
CREATE TABLE printers (make TEXT, model TEXT, defLanguage TEXT, notes TEXT, selectnotes TEXT, trylang TEXT);
INSERT INTO printers VALUES ('Vivoz', 'ZZ9', 'ZPL', '', '', '');
INSERT INTO printers VALUES ('Vivoz', 'other pos printer', 'ESCP', 'later', '', '');
INSERT INTO printers VALUES ('Vivoz', 'LP2844-Z', 'ZPL', '', '', '');
INSERT INTO printers VALUES ('Vivoz', 'LP2844', 'EPL', 'first', '', 'epl/zpl');
INSERT INTO printers VALUES ('Vivoz', 'Other POS Printer', 'ESCP', 'earlier', '', '');
INSERT INTO printers VALUES ('vivoz', 'AA1 - EPL', 'ZPL', '', '', '');
INSERT INTO printers VALUES ('Vivoz', 'LP2844', 'EPL', 'second', '', 'epl/zpl');
INSERT INTO printers VALUES ('Vivoz', 'lp2844', 'EPL', 'third', '', '');
INSERT INTO printers VALUES ('TSC', 'TTP-245C', 'TSPL', '', '', '');
INSERT INTO printers VALUES ('O''Brien', 'Q1', 'ZPL', '', '', '');
