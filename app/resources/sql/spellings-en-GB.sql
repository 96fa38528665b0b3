INSERT INTO tbl_HPhones (key, description, related, ignore) VALUES
    ('their', 'belonging to them: their house', 'their, there, they''re', 0),
    ('there', 'in that place: over there', 'their, there, they''re', 0),
    ('they''re', 'they are: they''re late', 'their, there, they''re', 0),
    ('to', 'towards: go to school', 'to, too, two', 0),
    ('too', '1. as well 2. more than enough', 'to, too, two', 0),
    ('two', 'the number 2', 'to, too, two', 0),
    ('where', 'in which place: where are you?', 'where, wear', 0),
    ('wear', 'to have clothes on: wear a coat', 'where, wear', 0);
