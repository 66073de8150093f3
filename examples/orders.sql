CREATE TABLE Orders (
  Customer TEXT,
  Product TEXT,
  Quantity INTEGER,
  Rush INTEGER DEFAULT 0,
  Address TEXT,
  City TEXT,
  Notes TEXT
);
INSERT INTO Orders VALUES ('Ada Lovelace', 'Widget', 2, 0, '12 St James''s Square', 'London', 'Leave at the door');
INSERT INTO Orders VALUES ('Alan Turing', 'Sprocket', 5, 1, '78 High Street', 'Hampton', '');
INSERT INTO Orders VALUES ('Grace Hopper', 'Flange', 1, 0, '1 Navy Way', 'Arlington', 'Call first');
