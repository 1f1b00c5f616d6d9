-- The model database of the bundle (Resources/printersDB), built from this
-- script with the sqlite3 tool at build time.
--
-- printers: one row per printer model. The application reads every column as
-- text; the wizard's model step copies most of them into the printer's
-- settings (defTemp/minTemp/maxTemp become defHeat/minHeat/maxHeat, printerRot
-- becomes orient, prinSpec vpPrinterSpec, startstop startStop).
--   defLanguage  a language name the model step maps to a language code
--                (ZPL, EPL, Datamax, Godex, LabelPoint, Stamps, CAB, Brother,
--                BradyL, DPC, TPCL, TSPL, SPL, IPL, Fingerprint, DYMO, MPL,
--                SLCS); names outside that list (EPSCOL, SEI, STAR, SCLS) are
--                stored as they stand and are model codes the PPD writer knows.
--   type         DT direct thermal, TT thermal transfer, "DT,TT" both.
--   resolution   the dots-per-inch the model comes in, comma-separated; more
--                than one makes the wizard ask which one the printer has.
--   defSpeed..   inches per second; defTemp.. darkness in the language's own
--                scale (0-30 for ZPL, 0-15 for EPL and most others).
--   defGap..     millimetres; defBarOff -1 means the model has no bar offset.
--   headwidth    print width in inches.
--   cupsModel    empty: the PPD writer derives the filter's model number from
--                the language. prinGroup BMP: the USB printer goes through the
--                vusbu backend.
--
-- extractions: courier presets saved by the extraction window's developer
-- button. Nothing reads it; the bundle ships it empty.

PRAGMA user_version = 1;

CREATE TABLE printers (
    make          TEXT NOT NULL,
    model         TEXT NOT NULL,
    defLanguage   TEXT NOT NULL DEFAULT '',
    notes         TEXT NOT NULL DEFAULT '',
    selectnotes   TEXT NOT NULL DEFAULT '',
    trylang       TEXT NOT NULL DEFAULT '',
    cupsModel     TEXT NOT NULL DEFAULT '',
    prinGroup     TEXT NOT NULL DEFAULT '',
    defResolution TEXT NOT NULL DEFAULT '203',
    resolution    TEXT NOT NULL DEFAULT '203',
    slowdown      TEXT NOT NULL DEFAULT '',
    bufsize       TEXT NOT NULL DEFAULT '',
    type          TEXT NOT NULL DEFAULT 'DT',
    defSpeed      TEXT NOT NULL DEFAULT '4',
    minSpeed      TEXT NOT NULL DEFAULT '2',
    maxSpeed      TEXT NOT NULL DEFAULT '6',
    defTemp       TEXT NOT NULL DEFAULT '8',
    minTemp       TEXT NOT NULL DEFAULT '0',
    maxTemp       TEXT NOT NULL DEFAULT '15',
    defGap        TEXT NOT NULL DEFAULT '3',
    minGap        TEXT NOT NULL DEFAULT '0',
    maxGap        TEXT NOT NULL DEFAULT '10',
    defBarOff     TEXT NOT NULL DEFAULT '-1',
    minBarOff     TEXT NOT NULL DEFAULT '0',
    maxBarOff     TEXT NOT NULL DEFAULT '0',
    defBlackMark  TEXT NOT NULL DEFAULT '0',
    minBlackMark  TEXT NOT NULL DEFAULT '0',
    maxBlackMark  TEXT NOT NULL DEFAULT '0',
    defReverse    TEXT NOT NULL DEFAULT '1',
    backend       TEXT NOT NULL DEFAULT '',
    prinSpec      TEXT NOT NULL DEFAULT '',
    rfid          TEXT NOT NULL DEFAULT '',
    headwidth     TEXT NOT NULL DEFAULT '4',
    printerRot    TEXT NOT NULL DEFAULT '0',
    startstop     TEXT NOT NULL DEFAULT ''
);

CREATE TABLE extractions (
    forSite     TEXT,
    special     INTEGER,
    name        TEXT,
    rotation    INTEGER,
    scale       INTEGER,
    labelWidth  INTEGER,
    labelHeight INTEGER,
    top         INTEGER,
    left        INTEGER,
    image       TEXT,
    description TEXT
);

-- Column order of the rows below.
-- make, model, defLanguage, type, defResolution, resolution,
-- defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth

-- Vivoz (edition 1). LP2844 and LP2844-Z are the reference models of the
-- generic EPL and ZPL rows. Sorted by name, row 13 is VX420d - ZPL, the
-- wizard's default when no printer was discovered.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Vivoz', 'LP2824',            'EPL', 'DT',    '203', '203',     '3', '1', '4', '8',  '0', '15', '2'),
    ('Vivoz', 'LP2824-Z',          'ZPL', 'DT',    '203', '203',     '3', '1', '4', '15', '0', '30', '2'),
    ('Vivoz', 'LP2844',            'EPL', 'DT',    '203', '203',     '4', '1', '4', '8',  '0', '15', '4'),
    ('Vivoz', 'LP2844-Z',          'ZPL', 'DT',    '203', '203',     '4', '1', '4', '15', '0', '30', '4'),
    ('Vivoz', 'QX9',               'ZPL', 'DT',    '203', '203,300', '4', '2', '6', '15', '0', '30', '4'),
    ('Vivoz', 'TLP2844',           'EPL', 'TT',    '203', '203',     '4', '1', '4', '8',  '0', '15', '4'),
    ('Vivoz', 'TLP2844-Z',         'ZPL', 'TT',    '203', '203',     '4', '1', '4', '15', '0', '30', '4'),
    ('Vivoz', 'VD410',             'ZPL', 'DT',    '203', '203,300', '4', '2', '6', '15', '0', '30', '2'),
    ('Vivoz', 'VD420d',            'ZPL', 'DT',    '203', '203,300', '4', '2', '6', '15', '0', '30', '4'),
    ('Vivoz', 'VD420t',            'ZPL', 'TT',    '203', '203,300', '4', '2', '6', '15', '0', '30', '4'),
    ('Vivoz', 'VD620d',            'ZPL', 'DT',    '203', '203,300', '6', '2', '8', '15', '0', '30', '4'),
    ('Vivoz', 'VX420d - EPL',      'EPL', 'DT',    '203', '203',     '4', '2', '5', '8',  '0', '15', '4'),
    ('Vivoz', 'VX420d - ZPL',      'ZPL', 'DT',    '203', '203',     '4', '2', '5', '15', '0', '30', '4'),
    ('Vivoz', 'VX420t - EPL',      'EPL', 'TT',    '203', '203',     '4', '2', '5', '8',  '0', '15', '4'),
    ('Vivoz', 'VX420t - ZPL',      'ZPL', 'TT',    '203', '203',     '4', '2', '5', '15', '0', '30', '4'),
    ('Vivoz', 'VX430t - ZPL',      'ZPL', 'TT',    '300', '300',     '4', '2', '5', '15', '0', '30', '4'),
    ('Vivoz', 'VZ230',             'ZPL', 'DT,TT', '203', '203,300', '6', '2', '6', '15', '0', '30', '4'),
    ('Vivoz', 'VZ410',             'ZPL', 'DT,TT', '203', '203,300,600', '8', '2', '14', '15', '0', '30', '4'),
    ('Vivoz', 'VQ520',             'ZPL', 'DT',    '203', '203',     '4', '2', '5', '15', '0', '30', '4');

-- The two-language desktop models: some units were sold speaking EPL, others
-- ZPL, and the wrong one prints blank labels, so the install step tries both.
UPDATE printers SET notes = 'This printer can come in two versions with different languages. One will cause the printer to print blank labels. So we do a test to check which language the printer is using.',
                    trylang = 'epl/zpl'
 WHERE make = 'Vivoz' AND model IN ('LP2824', 'LP2844', 'TLP2844');
UPDATE printers SET selectnotes = 'Please make sure the printer is switched on and loaded with labels before you continue.'
 WHERE make = 'Vivoz' AND model = 'VZ410';
UPDATE printers SET rfid = '1', defBarOff = '0', minBarOff = '-120', maxBarOff = '120'
 WHERE make = 'Vivoz' AND model = 'VZ410';
UPDATE printers SET defBlackMark = '3', minBlackMark = '0', maxBlackMark = '10', prinGroup = 'BMP'
 WHERE make = 'Vivoz' AND model = 'VQ520';

-- TSC (edition 2)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('TSC', 'TDP-225',  'TSPL', 'DT', '203', '203',     '4', '2', '5', '8', '0', '15', '2'),
    ('TSC', 'TDP-244',  'TSPL', 'DT', '203', '203',     '4', '2', '5', '8', '0', '15', '4'),
    ('TSC', 'TTP-245C', 'TSPL', 'TT', '203', '203',     '4', '2', '5', '8', '0', '15', '4'),
    ('TSC', 'TTP-345',  'TSPL', 'TT', '300', '300',     '3', '2', '4', '8', '0', '15', '4'),
    ('TSC', 'TE200',    'TSPL', 'TT', '203', '203,300', '5', '2', '6', '8', '0', '15', '4');

-- Citizen (edition 3): CL-8301 speaks the DPL dialect, CL-S521Z ZPL.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Citizen', 'CL-8301',  'Datamax', 'TT', '203', '203',     '4', '2', '6', '10', '0', '30', '4'),
    ('Citizen', 'CL-S521',  'Datamax', 'TT', '203', '203',     '4', '2', '4', '10', '0', '30', '4'),
    ('Citizen', 'CL-S521Z', 'ZPL',     'TT', '203', '203',     '4', '2', '4', '15', '0', '30', '4'),
    ('Citizen', 'CL-S621',  'Datamax', 'TT', '203', '203,300', '4', '2', '6', '10', '0', '30', '4');

-- Datamax (edition 4): new and old DPL, the workstation models and a
-- LabelPoint mobile printer (its name has two blanks before 203).
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Datamax', 'E-4204B',               'Datamax',    'TT', '203', '203',     '4', '2', '4', '10', '0', '30', '4'),
    ('Datamax', 'E-4305A',               'Datamax',    'TT', '300', '300',     '4', '2', '5', '10', '0', '30', '4'),
    ('Datamax', 'I-4206',                'Datamax',    'TT', '203', '203',     '6', '2', '8', '10', '0', '30', '4'),
    ('Datamax', 'MP Compact 4  203 dpi', 'LabelPoint', 'DT', '203', '203',     '3', '2', '4', '8',  '0', '15', '4'),
    ('Datamax', 'w1110',                 'Datamax',    'DT', '203', '203',     '4', '2', '5', '10', '0', '30', '4');

-- ZOV (edition 5)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('ZOV', 'B-EV4D', 'TPCL', 'DT', '203', '203',     '4', '2', '5', '8', '0', '10', '4'),
    ('ZOV', 'B-EX4',  'TPCL', 'TT', '203', '203,300', '6', '2', '8', '8', '0', '10', '4'),
    ('ZOV', 'B-SX4',  'TPCL', 'TT', '203', '203',     '6', '2', '8', '8', '0', '10', '4');

-- Varnholt (edition 6) and Kelvane 5 (edition 16): the model step gives every
-- Varnholt model but Kelvane 5 the language TSPL.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Varnholt',  'Kelvane 3', 'TSPL', 'DT', '203', '203', '4', '2', '5', '8',  '0', '15', '3'),
    ('Varnholt',  'Kelvane 4', 'TSPL', 'DT', '203', '203', '4', '2', '6', '8',  '0', '15', '4'),
    ('Varnholt',  'Kelvane 5', 'ZPL',  'DT', '203', '203', '5', '2', '6', '15', '0', '30', '4'),
    ('Kelvane 5', 'Kelvane 5', 'ZPL',  'DT', '203', '203', '5', '2', '6', '15', '0', '30', '4'),
    ('Kelvane 5', 'Kelvane 5 Wide', 'ZPL', 'DT', '203', '203', '5', '2', '6', '15', '0', '30', '4');

-- Honeywell - Intermec (edition 7): the catalogue joins both makes. The PX4i
-- rows are one printer in three languages; PD43 asks for its language.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Honeywell', 'PC42t',     'DPC',         'TT', '203', '203',     '4', '2', '4', '8',  '0', '15', '4'),
    ('Honeywell', 'PC43d',     'Fingerprint', 'DT', '203', '203,300', '4', '2', '8', '8',  '0', '15', '4'),
    ('Honeywell', 'PM43',      'Fingerprint', 'TT', '203', '203,300', '6', '2', '12', '8', '0', '15', '4'),
    ('Intermec',  'PD43',      'IPL',         'TT', '203', '203,300', '6', '2', '8', '8',  '0', '15', '4'),
    ('Intermec',  'PX4i-DP',   'Fingerprint', 'TT', '203', '203,300,406', '6', '2', '10', '8', '0', '15', '4'),
    ('Intermec',  'PX4i-ESIM', 'EPL',         'TT', '203', '203,300,406', '6', '2', '10', '8', '0', '15', '4'),
    ('Intermec',  'PX4i-IPL',  'IPL',         'TT', '203', '203,300,406', '6', '2', '10', '8', '0', '15', '4');

-- Brady (edition 8)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Brady', 'BBP12',  'BradyL', 'TT', '300', '300',     '4', '2', '5', '8', '0', '15', '4'),
    ('Brady', 'i3300',  'BradyL', 'TT', '300', '300,600', '4', '2', '5', '8', '0', '15', '4'),
    ('Brady', 'i5100',  'BradyL', 'TT', '300', '300,600', '4', '2', '6', '8', '0', '15', '4');

-- Argox (edition 9): PPLA is the DPL dialect, PPLB the EPL one, PPLZ ZPL.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Argox', 'A-3140',   'Datamax', 'TT', '300', '300', '4', '2', '6', '10', '0', '30', '4'),
    ('Argox', 'A-3140Z',  'ZPL',     'TT', '300', '300', '4', '2', '6', '15', '0', '30', '4'),
    ('Argox', 'CP-2140',  'EPL',     'TT', '203', '203', '3', '2', '4', '8',  '0', '15', '4'),
    ('Argox', 'OS-2130D', 'EPL',     'DT', '203', '203', '3', '2', '4', '8',  '0', '15', '4');

-- Dymo (edition 10): head widths in inches, as the PPD writer's model code needs.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Dymo', 'LabelWriter 450',      'DYMO', 'DT', '300', '300', '2', '1', '2', '2', '0', '3', '2'),
    ('Dymo', 'LabelWriter 450 Twin', 'DYMO', 'DT', '300', '300', '2', '1', '2', '2', '0', '3', '2'),
    ('Dymo', 'LabelWriter 4XL',      'DYMO', 'DT', '300', '300', '2', '1', '2', '2', '0', '3', '4');

-- Monarch (edition 11)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Monarch', '9416 203 dpi', 'MPL', 'TT', '203', '203', '6', '2', '8', '8', '0', '15', '4'),
    ('Monarch', '9416 300 dpi', 'MPL', 'TT', '300', '300', '6', '2', '8', '8', '0', '15', '4'),
    ('Monarch', '9855',         'MPL', 'TT', '203', '203', '6', '2', '8', '8', '0', '15', '4');

-- SATO (edition 12)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('SATO', 'CL408e',  'SCLS', 'TT', '203', '203', '6', '2', '6', '5', '1', '10', '4'),
    ('SATO', 'CL412e',  'SCLS', 'TT', '305', '305', '6', '2', '6', '5', '1', '10', '4'),
    ('SATO', 'WS408',   'SCLS', 'TT', '203', '203', '4', '2', '6', '5', '1', '10', '4');

-- Godex (edition 13)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Godex', 'EZ-1200', 'Godex', 'TT', '203', '203', '4', '2', '5', '10', '0', '19', '4'),
    ('Godex', 'EZ-1300', 'Godex', 'TT', '300', '300', '3', '2', '4', '10', '0', '19', '4'),
    ('Godex', 'G500',    'Godex', 'TT', '203', '203', '4', '2', '5', '10', '0', '19', '4');

-- Stamps, the postage service (edition 14)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Stamps', 'Stamps 4x6 Label Printer',  'Stamps', 'DT', '203', '203', '4', '2', '5', '8', '0', '15', '4'),
    ('Stamps', 'Stamps Postage Printer',    'Stamps', 'DT', '300', '300', '2', '1', '2', '8', '0', '15', '2');

-- CAB (edition 15)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('CAB', 'EOS2',  'CAB', 'TT', '300', '300',     '4', '2', '5', '8', '0', '15', '4'),
    ('CAB', 'MACH4', 'CAB', 'TT', '203', '203,300', '6', '2', '8', '8', '0', '15', '4'),
    ('CAB', 'SQUIX 4', 'CAB', 'TT', '300', '203,300,600', '6', '2', '10', '8', '0', '15', '4');

-- POS Printer (edition 17): the catalogue lists "Other POS Printer" last.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('POS Printer', 'Other POS Printer', 'ESCP',  'DT', '203', '203', '6', '2', '8', '8', '0', '15', '3'),
    ('POS Printer', 'TM-T20',            'ESCP',  'DT', '203', '203', '6', '2', '8', '8', '0', '15', '3'),
    ('POS Printer', 'TSP100',            'STAR',  'DT', '203', '203', '6', '2', '8', '8', '0', '15', '3');

-- Brother (edition 18)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Brother', 'QL-800',    'Brother', 'DT', '300', '300', '4', '2', '4', '8',  '0', '15', '2'),
    ('Brother', 'QL-1100',   'Brother', 'DT', '300', '300', '4', '2', '4', '8',  '0', '15', '4'),
    ('Brother', 'TD-4550DNWB', 'ZPL',   'DT', '300', '300', '4', '2', '6', '15', '0', '30', '4');

-- Epson Colorworks (edition 19)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Epson Colorworks', 'CW-C3500', 'EPSCOL', 'DT', '600', '600', '4', '1', '4', '8', '0', '15', '4'),
    ('Epson Colorworks', 'CW-C4000', 'EPSCOL', 'DT', '600', '300,600', '4', '1', '4', '8', '0', '15', '4');

-- Bixolon/Metapace (edition 20): the catalogue joins both makes.
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Bixolon',  'SLP-D420',   'SLCS', 'DT', '203', '203', '5', '2', '6', '10', '0', '20', '4'),
    ('Bixolon',  'SLP-T400',   'SLCS', 'TT', '203', '203', '5', '2', '6', '10', '0', '20', '4'),
    ('Bixolon',  'SLP-TX400X', 'ZPL',  'TT', '203', '203', '5', '2', '6', '15', '0', '30', '4'),
    ('Metapace', 'L-42D',      'SLCS', 'DT', '203', '203', '5', '2', '6', '10', '0', '20', '4');

-- Wasp (21), Rollo (22), Seiko (23), Munbyn (24)
INSERT INTO printers (make, model, defLanguage, type, defResolution, resolution,
                      defSpeed, minSpeed, maxSpeed, defTemp, minTemp, maxTemp, headwidth) VALUES
    ('Wasp',   'WPL305',        'TSPL', 'TT', '203', '203', '4', '2', '5', '8', '0', '15', '4'),
    ('Wasp',   'WPL606',        'TSPL', 'TT', '203', '203,300', '4', '2', '6', '8', '0', '15', '4'),
    ('Rollo',  'Rollo Wireless', 'TSPL', 'DT', '203', '203', '5', '2', '6', '8', '0', '15', '4'),
    ('Rollo',  'Rollo X1038',   'TSPL', 'DT', '203', '203', '5', '2', '6', '8', '0', '15', '4'),
    ('Seiko',  'SLP620',        'SEI',  'DT', '300', '300', '2', '1', '2', '8', '0', '15', '2'),
    ('Seiko',  'SLP650',        'SEI',  'DT', '300', '300', '2', '1', '2', '8', '0', '15', '2'),
    ('Munbyn', 'ITPP941',       'TSPL', 'DT', '203', '203', '5', '2', '6', '8', '0', '15', '4'),
    ('Munbyn', 'RW401AM',       'TSPL', 'DT', '203', '203', '5', '2', '6', '8', '0', '15', '4');

-- Models that must be driven slowly over USB: the maker's USB backend takes
-- the delay and chunk size from the device URI.
UPDATE printers SET slowdown = '20', bufsize = '4096' WHERE make = 'Citizen' AND model = 'CL-8301';
UPDATE printers SET backend = 'A' WHERE make = 'Epson Colorworks';
UPDATE printers SET printerRot = '1' WHERE make = 'Brother' AND model LIKE 'QL-%';
