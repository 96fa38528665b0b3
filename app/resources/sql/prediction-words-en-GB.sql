INSERT INTO tbl_Prediction (text, matchText, pronounce, score) VALUES
    ('about', 'about', '', 500), ('after', 'after', '', 400), ('again', 'again', '', 350),
    ('always', 'always', '', 300), ('before', 'before', '', 320), ('different', 'different', '', 250),
    ('everyone', 'everyone', '', 220), ('family', 'family', '', 260), ('favourite', 'favourite', '', 200),
    ('important', 'important', '', 240), ('morning', 'morning', '', 210), ('something', 'something', '', 280);
INSERT INTO tbl_NextWord (prevWord, nextWord, score) VALUES
    ('good', 'morning', 20), ('my', 'family', 15), ('thank', 'you', 40);
