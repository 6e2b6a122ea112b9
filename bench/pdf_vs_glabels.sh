#!/usr/bin/env bash
# Sizes vep's PDF of 100 labels on Avery 5196 against gLabels' PDF of the same
# labels, and prints both and their ratio.
#
#   bench/pdf_vs_glabels.sh
#
# VEP names the binary (default build/vep). The labels are 100 of the sample
# diskette disk-a, logo, notes and files. gLabels' document is made from
# vep's first label: each run of text vep shows is a text object in the same
# face, size and place (its words a merge field, so that gLabels sets the
# text of every label anew, as it would for 100 different disks), and each
# rectangle vep fills is a filled box. Needs glabels-3-batch (Debian package
# glabels) and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
vep=$(realpath "${VEP:-$here/../build/vep}")
[ -x "$vep" ] || { echo "pdf_vs_glabels: no program at $vep (build it first, or set VEP)" >&2; exit 1; }
for tool in glabels-3-batch python3 pdftotext; do
  command -v "$tool" >/dev/null || { echo "pdf_vs_glabels: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$here/../samples" && "$vep" --batch --stock="Avery 5196" --copies=50 \
  --printer=pdf:"$work/vep.pdf" disk-a disk-a >/dev/null 2>&1) ||
  { echo "pdf_vs_glabels: vep --batch failed" >&2; exit 1; }

python3 - "$work" <<'EOF'
import re, sys, zlib

work = sys.argv[1]
pdf = open(work + "/vep.pdf", "rb").read()
page = zlib.decompress(re.search(rb"stream\r?\n(.*?)endstream", pdf, re.S).group(1)).decode("latin1")
# The first label: its text object and the fill after it.
label = page[page.index("BT"):page.index(" f\n") + 3]
left, top = 9.0, 36.0  # Avery 5196's first rectangle

def pdf_string(s):
    return re.sub(r"\\(.)", r"\1", s)

runs, boxes = [], []
sx = sy = x = y = lx = ly = 0.0
glyphs = {"f-1-1": "\u25a0"}  # the one character of the second subset: a small square
font = ""
for line in label.split("\n"):
    parts = line.split()
    if line.endswith(" Tm"):
        a, b, c, d, e, f = map(float, parts[:6])
        sx, sy, x, y = a, -d, e, f
        lx, ly = x, y
    elif line.endswith(" Td"):
        lx += float(parts[0]) * sx
        ly -= float(parts[1]) * sy
    elif line.endswith(" Tf"):
        font = parts[0][1:]
    elif line.endswith("Tj") or line.endswith("TJ"):
        if line.startswith("<"):
            text = glyphs[font]
        else:
            text = ""
            for piece in re.findall(r"\((?:\\.|[^\\)])*\)|-?\d+", line):
                text += pdf_string(piece[1:-1]) if piece.startswith("(") else " "
        if text.strip():
            runs.append((lx, ly, sx, sy, text))
    elif line.endswith(" h"):
        n = list(map(float, re.findall(r"-?[\d.]+", line)))
        xs, ys = n[0::2], n[1::2]
        boxes.append((min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)))

ascent = 0.928  # DejaVu Sans Mono's, of its size
objects = []
for i, (rx, ry, rsx, rsy, text) in enumerate(runs, 1):
    objects.append(
        '<Object-text x="%.3fpt" y="%.3fpt" w="%.3fpt" h="%.3fpt" justify="Left" valign="Top"'
        ' auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">'
        '<Span color="0x000000ff" font_family="DejaVu Sans Mono" font_size="%.3f"'
        ' font_weight="Normal" font_italic="False" line_spacing="1"><Field name="%d"/></Span>'
        "</Object-text>" % (rx - left - 3, ry - ascent * rsy - top, 1000.0, 1.2 * rsy,
                             rsy, i))
for bx, by, bw, bh in boxes:
    objects.append(
        '<Object-box x="%.3fpt" y="%.3fpt" w="%.3fpt" h="%.3fpt" line_width="0pt"'
        ' line_color="0x00000000" fill_color="0x000000ff" a0="1" a1="0" a2="0" a3="1" a4="0"'
        ' a5="0"/>' % (bx - left, by - top, bw, bh))
template = """<Template brand="Avery" part="5196" size="US-Letter" description="Diskette Labels">
<Meta category="label"/><Label-rectangle id="0" width="2.75in" height="2.75in" round="0.0625in">
<Markup-margin size="0.0625in"/><Layout nx="3" ny="3" x0="0.125in" y0="0.5in" dx="2.75in" dy="3in"/>
</Label-rectangle></Template>"""
open(work + "/labels.glabels", "w").write(
    '<?xml version="1.0"?>\n<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">\n'
    + template + '\n<Objects id="0" rotate="False">\n' + "\n".join(objects)
    + '\n</Objects>\n<Merge type="Text/Tab" src="' + work + '/labels.tsv"/>\n</Glabels-document>\n')
record = "\t".join(text for *_, text in runs) + "\n"
open(work + "/labels.tsv", "w").write(record * 100)
print("a label: %d runs of text, %d rectangles" % (len(runs), len(boxes)))
EOF

glabels-3-batch -i "$work/labels.tsv" -o "$work/glabels.pdf" "$work/labels.glabels" >/dev/null 2>&1
ours=$(stat -c %s "$work/vep.pdf")
theirs=$(stat -c %s "$work/glabels.pdf")
words() { pdftotext "$1" - | wc -w; }
echo "vep:     $ours bytes, $(words "$work/vep.pdf") words"
echo "gLabels: $theirs bytes, $(words "$work/glabels.pdf") words"
python3 -c "print('ratio:   %.2f' % ($ours / $theirs))"
