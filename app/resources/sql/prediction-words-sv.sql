INSERT INTO tbl_Prediction (text, matchText, pronounce, score) VALUES
    ('alltid', 'alltid', '', 400), ('annorlunda', 'annorlunda', '', 200), ('familj', 'familj', '', 300),
    ('favorit', 'favorit', '', 220), ('förmiddag', 'förmiddag', '', 210), ('genast', 'genast', '', 180),
    ('kanske', 'kanske', '', 420), ('morgon', 'morgon', '', 330), ('någonting', 'någonting', '', 310),
    ('tillsammans', 'tillsammans', '', 260), ('viktig', 'viktig', '', 280), ('återigen', 'återigen', '', 150);
INSERT INTO tbl_NextWord (prevWord, nextWord, score) VALUES
    ('god', 'morgon', 25), ('min', 'familj', 15), ('tack', 'så', 40);
