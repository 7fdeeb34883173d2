// The app icon, drawn here so that no image file has to be kept in the repository: a ball on
// the arena's floor with the trail of paint it leaves. Written as an RGBA PNG.
import zlib from 'node:zlib';

const FLOOR = [219, 224, 230];
const PAINT = [255, 82, 117];
const BALL = [236, 60, 98];
const SHINE = [255, 190, 205];

// Shapes in a unit square (0..1, y down); later shapes are drawn over earlier ones.
function shapesFor(maskable) {
    // A maskable icon keeps its content inside the middle 80 %.
    const k = maskable ? 0.8 : 1.0;
    const c = (v) => 0.5 + (v - 0.5) * k;
    return [
        { colour: PAINT, inside: (x, y) => capsule(x, y, c(0.2), c(0.78), c(0.62), c(0.36), 0.13 * k) },
        { colour: BALL, inside: (x, y) => (x - c(0.62)) ** 2 + (y - c(0.36)) ** 2 < (0.2 * k) ** 2 },
        { colour: SHINE, inside: (x, y) => (x - c(0.56)) ** 2 + (y - c(0.29)) ** 2 < (0.055 * k) ** 2 },
    ];
}

function capsule(x, y, ax, ay, bx, by, r) {
    const dx = bx - ax, dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
    return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 < r * r;
}

export function drawIcon(size, { maskable = false } = {}) {
    const shapes = shapesFor(maskable);
    const samples = 4;
    const rows = [];
    for (let py = 0; py < size; ++py) {
        const row = Buffer.alloc(1 + size * 4);  // filter byte 0, then RGBA
        for (let px = 0; px < size; ++px) {
            const sum = [0, 0, 0];
            for (let sy = 0; sy < samples; ++sy)
                for (let sx = 0; sx < samples; ++sx) {
                    const x = (px + (sx + 0.5) / samples) / size, y = (py + (sy + 0.5) / samples) / size;
                    let colour = FLOOR;
                    for (const s of shapes) if (s.inside(x, y)) colour = s.colour;
                    for (let i = 0; i < 3; ++i) sum[i] += colour[i];
                }
            for (let i = 0; i < 3; ++i) row[1 + px * 4 + i] = Math.round(sum[i] / (samples * samples));
            row[1 + px * 4 + 3] = 255;
        }
        rows.push(row);
    }
    return png(size, size, zlib.deflateSync(Buffer.concat(rows), { level: 9 }));
}

function png(width, height, idat) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header), chunk('IDAT', idat), chunk('IEND', Buffer.alloc(0)),
    ]);
}

function chunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        t[n] = c >>> 0;
    }
    return t;
})();

function crc32(buf) {
    let c = 0xffffffff;
    for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}
