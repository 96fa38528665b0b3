-- The spelling database of a language profile: the user's spelling pairs and the language's
-- homophones. A profile gets its own copy of the shipped file on first use.
CREATE TABLE tbl_Spelling (
    error TEXT NOT NULL,
    correction TEXT NOT NULL,
    contender INTEGER DEFAULT 0,
    suppress INTEGER DEFAULT 0,
    manualFreq INTEGER DEFAULT 0,
    listSelectFreq INTEGER DEFAULT 0,
    lastMade TEXT,
    subLanguage TEXT,
    UNIQUE (error, correction)
);
CREATE TABLE tbl_HPhones (
    key TEXT NOT NULL UNIQUE,
    description TEXT,
    related TEXT,
    ignore INTEGER DEFAULT 0
);
CREATE INDEX spelling_error ON tbl_Spelling (error);
