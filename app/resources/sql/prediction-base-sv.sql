INSERT INTO tbl_Prediction (text, matchText, pronounce, score) VALUES
    ('och', 'och', '', 900), ('att', 'att', '', 850), ('det', 'det', '', 800),
    ('som', 'som', '', 700), ('för', 'för', '', 650), ('med', 'med', '', 600),
    ('inte', 'inte', '', 550), ('skola', 'skola', '', 300), ('kompis', 'kompis', '', 250),
    ('eftersom', 'eftersom', '', 300), ('människor', 'människor', '', 280), ('själv', 'själv', '', 260);
INSERT INTO tbl_NextWord (prevWord, nextWord, score) VALUES
    ('jag', 'är', 40), ('det', 'är', 60), ('i', 'dag', 30);
