# Sourced by the shell tests: a teacher signed in through the API, with one child and a join code.
#   teacher_class BASE LOGIN PASSWORD CHILD_JSON   sets cookie, csrf, cls, kid and code
j() { python3 -c "import sys,json; print(json.load(sys.stdin)$1)"; }
teacher_class() {
  local base=$1 login
  login=$(curl -s -i -d "{\"login\":\"$2\",\"password\":\"$3\"}" "$base/api/login")
  cookie=$(printf '%s' "$login" | grep -i '^set-cookie:' | sed 's/^[^:]*: //; s/;.*//')
  csrf=$(printf '%s' "$login" | tail -1 | j '["csrf"]')
  cls=$(curl -s -b "$cookie" "$base/api/me" | j '["classes"][0]["id"]')
  kid=$(curl -s -b "$cookie" -H "X-CSRF-Token: $csrf" -d "$4" "$base/api/classes/$cls/children" | j '["uid"]')
  code=$(curl -s -b "$cookie" -H "X-CSRF-Token: $csrf" -d '{}' "$base/api/classes/$cls/codes" | j '["code"]')
}
