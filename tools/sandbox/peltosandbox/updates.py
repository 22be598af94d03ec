"""The chain of update packages and the zip files behind their download addresses."""

import hashlib
import io
import zipfile
from xml.sax.saxutils import escape

DEFAULT_PACKAGES = [
    {
        "versionCode": 7,
        "versionName": "3.1.3",
        "description": "修复若干问题，提升稳定性",
        "files": {"changelog/3.1.3.txt": "3.1.3: 修复若干问题\n"},
        "delete": ["changelog/obsolete.txt"],
    },
    {
        "versionCode": 8,
        "versionName": "3.2.0",
        "description": "新增会员积分抵扣提示",
        "files": {"changelog/3.2.0.txt": "3.2.0: 新增会员积分抵扣提示\n"},
        "delete": [],
    },
]


class UpdateError(ValueError):
    pass


def build_zip(package):
    """A package: its files, and "update.xml" listing what to delete when there is anything."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in package.get("files", {}).items():
            z.writestr(name, content)
        deletes = package.get("delete") or []
        if deletes:
            body = "".join("  <delete>%s</delete>\n" % escape(d) for d in deletes)
            z.writestr("update.xml",
                       '<?xml version="1.0" encoding="UTF-8"?>\n<update>\n%s</update>\n' % body)
    return buf.getvalue()


def _check(packages):
    if not isinstance(packages, list):
        raise UpdateError("packages must be a list")
    out = []
    for p in packages:
        if not isinstance(p, dict) or not isinstance(p.get("versionCode"), int) \
                or isinstance(p.get("versionCode"), bool):
            raise UpdateError("every package needs an integer versionCode")
        files = p.get("files", {})
        deletes = p.get("delete", [])
        if not isinstance(files, dict) or not all(isinstance(k, str) and isinstance(v, str)
                                                  for k, v in files.items()):
            raise UpdateError("files must map names to texts")
        if not isinstance(deletes, list) or not all(isinstance(d, str) for d in deletes):
            raise UpdateError("delete must be a list of texts")
        for key in ("versionName", "description", "sha256", "downloadUrl"):
            if key in p and not isinstance(p[key], str):
                raise UpdateError("%s must be a text" % key)
        if "after" in p and (not isinstance(p["after"], int) or isinstance(p["after"], bool)):
            raise UpdateError("after must be an integer")
        out.append(dict(p))
    return out


class UpdateChain:
    """Each package is offered to a client that asks for the successor of a lower version.

    A package may name the version it follows ("after"); without it, it follows any lower one.
    """

    def __init__(self):
        self.reset()

    def reset(self):
        self.set_packages(DEFAULT_PACKAGES)

    def set_packages(self, packages):
        packages = _check(packages)
        self.packages = packages
        self.zips = [build_zip(p) for p in packages]

    def successor(self, version_code):
        candidates = [(p["versionCode"], i, p) for i, p in enumerate(self.packages)
                      if p.get("after", version_code) == version_code
                      and (p["versionCode"] > version_code or "after" in p)]
        candidates.sort(key=lambda c: c[:2])
        return candidates[0][1:] if candidates else (None, None)

    def record(self, version_code, app_type, base_url, digest=True):
        """The data member of the check-update reply for the successor of version_code.

        base_url is the address the package is downloaded from; without digest the reply carries
        no "sha256" unless the package names one itself."""
        index, p = self.successor(version_code)
        if p is None:
            return {
                "apkName": "", "appType": app_type, "versionName": "", "downloadUrl": "",
                "description": "", "createTime": "", "packageType": 2, "updateLevel": 0,
                "versionCode": version_code, "isRelease": 1,
            }
        code = p["versionCode"]
        return {
            "apkName": "PeltoDesk-%s.zip" % p.get("versionName", code),
            "appType": app_type,
            "versionName": p.get("versionName", str(code)),
            "downloadUrl": p.get("downloadUrl", "%s/download/update-%d-%d.zip" % (base_url, code, index)),
            "description": p.get("description", ""),
            "createTime": p.get("createTime", "2024-01-01 00:00:00"),
            "packageType": 2,
            "updateLevel": p.get("updateLevel", 1),
            "versionCode": code,
            "isRelease": 1,
            **self._digest(index, p, digest),
        }

    def _digest(self, index, package, digest=True):
        """The package's SHA-256 ("sha256"); a package may name another one, or "" for none."""
        own = hashlib.sha256(self.zips[index]).hexdigest() if digest else ""
        value = package.get("sha256", own)
        return {"sha256": value} if value else {}

    def zip_for(self, index, version_code):
        if 0 <= index < len(self.packages) and self.packages[index]["versionCode"] == version_code:
            return self.zips[index]
        return None

    def to_json(self):
        return self.packages
