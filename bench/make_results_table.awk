# Writes a table shaped like the public results database's export: its header of 42
# columns and `rows` rows of realistic values (names, some with commas and so quoted;
# M, F and Mx; mostly SBD, some B, D and BD; Raw, Wraps, Single-ply, Multi-ply; body
# weights to two places; lifts in half kilograms, misses negative; an empty total for
# disqualified lifters).
#   awk -v rows=3000000 -v seed=1 -f make_results_table.awk > table.csv
function pick(n) { return int(rand() * n) }
function oneOf(list,    parts, n) { n = split(list, parts, "|"); return parts[1 + pick(n)] }
function kilos(low, high) { return (low + pick((high - low) * 2)) / 2 }
function attempt(weight) { return pick(5) == 0 ? -weight : weight }

BEGIN {
    srand(seed)
    OFS = ","
    print "Name,Sex,Event,Equipment,Age,AgeClass,BirthYearClass,Division,BodyweightKg,WeightClassKg," \
          "Squat1Kg,Squat2Kg,Squat3Kg,Squat4Kg,Best3SquatKg,Bench1Kg,Bench2Kg,Bench3Kg,Bench4Kg,Best3BenchKg," \
          "Deadlift1Kg,Deadlift2Kg,Deadlift3Kg,Deadlift4Kg,Best3DeadliftKg,TotalKg,Place,Dots,Wilks," \
          "Glossbrenner,Goodlift,Tested,Country,State,Federation,ParentFederation,Date,MeetCountry,MeetState," \
          "MeetTown,MeetName,Sanctioned"
    for (i = 0; i < rows; ++i) {
        sex = oneOf("M|M|M|F|F|Mx")
        name = oneOf("Anna|Boris|Chen|Dana|Erik|Fatima|Gustav|Hana|Ivan|Jun") " " \
               oneOf("Smith|Ivanova|Nakamura|Olsen|Garcia|Kowalski|Novak|Lee")
        if (pick(20) == 0)
            name = "\"" name ", Jr.\""
        event = oneOf("SBD|SBD|SBD|SBD|SBD|B|B|D|BD")
        equipment = oneOf("Raw|Raw|Raw|Wraps|Single-ply|Multi-ply")
        age = 14 + pick(60) + (pick(2) ? ".5" : "")
        bodyweight = sprintf("%.2f", (sex == "F" ? 44 : 56) + rand() * (sex == "F" ? 80 : 110))
        squat = kilos(60, 300); bench = kilos(30, 200); deadlift = kilos(80, 340)
        total = pick(20) == 0 ? "" : squat + bench + deadlift
        place = total == "" ? "DQ" : 1 + pick(12)
        print name, sex, event, equipment, age, "24-34", "24-39", "Open", bodyweight, "93",
              attempt(squat - 10), attempt(squat - 5), squat, "", squat,
              attempt(bench - 5), attempt(bench - 2.5), bench, "", bench,
              attempt(deadlift - 10), attempt(deadlift - 5), deadlift, "", deadlift,
              total, place, "412.33", "409.87", "398.12", "83.01", oneOf("Yes|"), oneOf("USA|Norway|Russia|Japan"), "",
              oneOf("USAPL|IPF|NSF|FPR|JPA"), "IPF", sprintf("20%02d-%02d-%02d", pick(25), 1 + pick(12), 1 + pick(28)),
              "USA", "", oneOf("Denver|Oslo|Moscow|Tokyo"), "\"Open Championships, Day " (1 + pick(3)) "\"", "Yes"
    }
}
