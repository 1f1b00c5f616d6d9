-- A database with the presets table only.
CREATE TABLE extractions (forSite TEXT, special INTEGER, name TEXT, rotation INTEGER, scale INTEGER,
                          labelWidth INTEGER, labelHeight INTEGER, top INTEGER, left INTEGER,
                          image TEXT, description TEXT);
