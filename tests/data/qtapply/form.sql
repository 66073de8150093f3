CREATE TABLE People (Name TEXT, City TEXT, Rush INTEGER DEFAULT 0);
INSERT INTO People VALUES ('Ada', 'London', 0);
INSERT INTO People VALUES ('Alan', 'Hampton', 1);
