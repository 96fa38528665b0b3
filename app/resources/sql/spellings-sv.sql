INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES
    ('hjul', 'del av en bil eller cykel: ett hjul', 'hjul, jul', 0),
    ('jul', 'högtiden i december: god jul', 'hjul, jul', 0),
    ('hjord', 'en grupp djur: en hjord kor', 'hjord, jord', 0),
    ('jord', 'marken vi odlar i: jord och sand', 'hjord, jord', 0),
    ('vad', '1. frågeord: vad gör du? 2. del av benet', 'vad, vart', 0),
    ('vart', 'åt vilket håll: vart ska du?', 'vad, vart', 0);
