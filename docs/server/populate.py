# Fills a local game server with twenty players and their wins of today, and one player
# ("shot-me", named 小明) with a record at level 50, for the leaderboard pictures of the README:
#   python3 docs/server/populate.py http://127.0.0.1:PORT   (a server started with --rate 0 --login-rate 0)
#   build/app/hexgame --headless --script docs/server/rank-shot.txt --server http://127.0.0.1:PORT --login-code shot-me
# (the leaderboard dialog is the rank branch's; these pictures were taken with it merged)
import json, sys, urllib.parse, urllib.request, random
base = sys.argv[1]
def post(path, body):
    data = urllib.parse.quote(json.dumps(body), safe='').encode()
    req = urllib.request.Request(base + "/release/" + path, data=data,
                                 headers={"Content-Type": "application/x-www-form-urlencoded"})
    with urllib.request.urlopen(req) as r:
        return json.loads(r.read())
names = ["星河漫步", "小鹿乱撞", "青柠", "Momo", "阿杰", "晴天", "北极熊", "Lucky", "橘子汽水", "风一样的男子",
         "糖果屋", "Kiki", "老王", "云朵", "Sunny", "小太阳", "夜猫子", "Leo", "甜甜圈", "大白"]
random.seed(7)
for i, name in enumerate(names):
    a = post("UnLogin", {"code": "shot-%d" % i, "openid": "", "platform": "KeloMgA"})
    oid, tok = a["dbData"]["openid"], a["token"]
    post("Unmguser", {"openid": oid, "nickName": name, "platform": "KeloMgA"})
    wins = 24 - i + random.randint(0, 2)
    start = random.randint(5, 60)
    for lv in range(start, start + wins):
        post("UnPass", {"openid": oid, "token": tok, "level": lv, "platform": "KeloMgA"})
me = post("UnLogin", {"code": "shot-me", "openid": "", "platform": "KeloMgA"})
oid, tok = me["dbData"]["openid"], me["token"]
record = {"coin": 860, "level": 50, "lastLaunchTimeMs": 0}
print(post("Upload" if False else "UnUpload", {"openid": oid, "token": tok, "dataVersion": 500,
            "gameData": json.dumps(record), "platform": "KeloMgA"}))
post("Unmguser", {"openid": oid, "nickName": "小明", "platform": "KeloMgA"})
for lv in range(20, 50):
    post("UnPass", {"openid": oid, "token": tok, "level": lv, "platform": "KeloMgA"})
print(post("UnRank", {"openid": oid, "rank": "today", "platform": "KeloMgA"})["selfRank"])
