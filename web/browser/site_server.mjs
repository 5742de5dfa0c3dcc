// A static server for the built site on 127.0.0.1, as any static host
// serves it (no special headers), with extra folders mounted beside it (the
// scenarios a page is asked to run). It can be stopped and started again on
// the same port, so that a test can take the site offline.
import {createServer} from 'node:http';
import {createReadStream, statSync} from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.scn': 'text/plain; charset=utf-8', '.json': 'application/json',
};

// The file a request names under one of the roots, or null: never a path
// outside them, whatever the address holds.
function resolve(mounts, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  for (const [prefix, root] of mounts) {
    if (!name.startsWith(prefix)) continue;
    const file = path.resolve(root, '.' + name.slice(prefix.length - 1));
    if (file !== root && !file.startsWith(root + path.sep)) return null;
    try {
      if (statSync(file).isFile()) return file;
    } catch {}
  }
  return null;
}

export class SiteServer {
  // mounts: [['/', siteDir], ['/scenarios/', dir], ...], most specific first.
  constructor(mounts) {
    this.mounts = mounts.map(([prefix, root]) => [prefix, path.resolve(root)]);
    // Any free port, unless COMMANDO_SITE_PORT names one (a shared machine's own range).
    this.port = Number(process.env.COMMANDO_SITE_PORT || 0);
    this.requests = [];
  }

  async start() {
    this.server = createServer((request, response) => {
      this.requests.push(request.url);
      const file = resolve(this.mounts, request.url);
      if (!file) {
        response.writeHead(404, {'content-type': 'text/plain'});
        response.end('not found');
        return;
      }
      response.writeHead(200, {'content-type': TYPES[path.extname(file)] || 'application/octet-stream'});
      createReadStream(file).pipe(response);
    });
    await new Promise((ok) => this.server.listen(this.port, '127.0.0.1', ok));
    this.port = this.server.address().port;
    return this;
  }

  async stop() {
    this.server.closeAllConnections();
    await new Promise((ok) => this.server.close(ok));
  }

  url(rest = '') { return `http://127.0.0.1:${this.port}/${rest}`; }
}
