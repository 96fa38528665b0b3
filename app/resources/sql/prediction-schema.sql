-- A prediction dictionary: its words with their scores, the pairs of words that follow each
-- other, and letter-to-sound matches.
CREATE TABLE tbl_NextWord (prevWord VARCHAR(100) NOT NULL COLLATE NOCASE, nextWord VARCHAR(100) NOT NULL COLLATE NOCASE, score INT NOT NULL, PRIMARY KEY(prevWord, nextWord));
CREATE TABLE `tbl_Prediction` (`text` VARCHAR(100) NOT NULL, `matchText` VARCHAR(100) NOT NULL COLLATE NOCASE, `pronounce` VARCHAR(50) NOT NULL, `score` INT NOT NULL, `userWord` INTEGER DEFAULT 0, PRIMARY KEY(`text`,`matchText`));
CREATE TABLE tbl_Pronunciation (match VARCHAR(3) NOT NULL, phonemes VARCHAR(50) NOT NULL, score INT NOT NULL, PRIMARY KEY(match, phonemes));
CREATE INDEX prediction_nextword ON `tbl_NextWord` (`prevWord`, `score` DESC);
CREATE INDEX prediction_pronounce ON `tbl_Prediction` (`pronounce`, `score` DESC);
CREATE INDEX prediction_text ON `tbl_Prediction` (`matchText`, `score` DESC);
CREATE INDEX pronunciation_match ON `tbl_Pronunciation` (`match`);
CREATE INDEX pronunciation_phonemes ON `tbl_Pronunciation` (`phonemes`);
