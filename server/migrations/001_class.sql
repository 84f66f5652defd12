-- The class server's first schema: teachers and their classes, the roster, tablets, join codes,
-- every row the tablets push, teachers' sessions and the rate limits shared by every process.

-- The server's receipt order: every row and every roster change takes the next number, so a
-- tablet's cursor never depends on the tablet's own clock.
CREATE SEQUENCE receipt;

CREATE TABLE teachers (
  id bigserial PRIMARY KEY,
  login text NOT NULL UNIQUE,
  pw_hash text NOT NULL,               -- Argon2id, libsodium's string form
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE classes (
  id bigserial PRIMARY KEY,
  teacher_id bigint NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  name text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX classes_by_teacher ON classes(teacher_id);

CREATE TABLE children (
  id bigserial PRIMARY KEY,
  uid text NOT NULL UNIQUE,
  class_id bigint NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  name text NOT NULL,
  picture text NOT NULL DEFAULT '',
  updated_at bigint NOT NULL DEFAULT 0,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX children_by_class ON children(class_id);

-- Children deleted, or moved to another class, as seen by the tablets of the class they left: only
-- the random id is kept, so the tablets drop the child and a late push of its rows is refused.
CREATE TABLE gone (
  child_uid text NOT NULL,
  class_id bigint NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  seq bigint NOT NULL DEFAULT nextval('receipt'),
  PRIMARY KEY (class_id, child_uid)
);
CREATE INDEX gone_by_seq ON gone(class_id, seq);

CREATE TABLE devices (
  id bigserial PRIMARY KEY,
  class_id bigint NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  token_hash bytea NOT NULL UNIQUE,    -- BLAKE2b of a 256-bit random token; the token itself is never kept
  origin text NOT NULL,                -- the tablet's own device id
  label text NOT NULL DEFAULT '',
  created_at timestamptz NOT NULL DEFAULT now(),
  last_seen timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE join_codes (
  code_hash bytea PRIMARY KEY,
  class_id bigint NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  expires_at timestamptz NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE results (
  id bigserial PRIMARY KEY,
  seq bigint NOT NULL DEFAULT nextval('receipt'),
  uid text NOT NULL UNIQUE,
  origin text NOT NULL DEFAULT '',
  device_id bigint,                    -- the tablet that pushed it (its rows are not pulled back)
  child_id bigint NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  class_id bigint NOT NULL,            -- the child's class, kept here so a pull reads one index range
  game text NOT NULL,
  kind text NOT NULL DEFAULT 'game',
  type text NOT NULL DEFAULT '',
  count integer NOT NULL DEFAULT 0,
  level integer NOT NULL DEFAULT 0,
  switches text NOT NULL DEFAULT '',
  stars integer NOT NULL DEFAULT 0,
  seconds double precision NOT NULL DEFAULT 0,
  wrong integer NOT NULL DEFAULT 0,
  cards_seen integer NOT NULL DEFAULT 0,
  played_at bigint NOT NULL,           -- the tablet's clock
  day text NOT NULL DEFAULT '',
  gentle boolean NOT NULL DEFAULT false,
  received_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX results_by_child ON results(child_id, seq);
CREATE INDEX results_by_class ON results(class_id, seq);

CREATE TABLE answers (
  id bigserial PRIMARY KEY,
  seq bigint NOT NULL DEFAULT nextval('receipt'),
  uid text NOT NULL UNIQUE,
  origin text NOT NULL DEFAULT '',
  device_id bigint,
  child_id bigint NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  class_id bigint NOT NULL,
  game text NOT NULL,
  type text NOT NULL DEFAULT '',
  item text NOT NULL,
  "right" boolean NOT NULL,
  ms integer NOT NULL DEFAULT 0,
  level integer NOT NULL DEFAULT 0,
  hint boolean NOT NULL DEFAULT false,
  played_at bigint NOT NULL,
  received_at timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX answers_by_child ON answers(child_id, game, type, item);
CREATE INDEX answers_by_class ON answers(class_id, seq);
CREATE INDEX answers_by_received ON answers(class_id, received_at);

CREATE TABLE sessions (
  token_hash bytea PRIMARY KEY,
  teacher_id bigint NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  csrf text NOT NULL,
  expires_at timestamptz NOT NULL
);

-- Fixed-window counters: key is "login:<address>", "join:<address>", ...
CREATE TABLE limits (
  key text PRIMARY KEY,
  window_start bigint NOT NULL,
  hits integer NOT NULL
);
