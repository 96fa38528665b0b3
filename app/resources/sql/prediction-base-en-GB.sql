INSERT INTO tbl_Prediction (text, matchText, pronounce, score) VALUES
    ('the', 'the', '', 900), ('and', 'and', '', 850), ('that', 'that', '', 700),
    ('they', 'they', '', 600), ('there', 'there', '', 550), ('their', 'their', '', 500),
    ('because', 'because', '', 400), ('friend', 'friend', '', 300), ('school', 'school', '', 300),
    ('people', 'people', '', 350), ('would', 'would', '', 450), ('which', 'which', '', 420);
INSERT INTO tbl_NextWord (prevWord, nextWord, score) VALUES
    ('in', 'the', 50), ('of', 'the', 60), ('it', 'is', 40), ('I', 'am', 30);
