/*
 * Serves a small fixed web site over libmicrohttpd on the loopback address, for driving a
 * program's embedded browser. An entry address answers with a script that moves the browser on to
 * the real page, keeping the query; that page is put together from a shared head, its own body, an
 * optional foreign iframe and the calls configured to run on load. POST requests go to the file
 * server when one is set. Requests are handled on the daemon's own thread, and Start must have
 * succeeded before page addresses carry the right port.
 */
#include "tools/testserver/WebPageServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "tools/testserver/FileServer.h"

namespace testserver {

namespace {

// Every page of the service shares one look and the page functions the program answers with.
const char* const kPageHead = R"html(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>%TITLE%</title>
<style>
body { font-family: "Noto Sans CJK SC", sans-serif; font-size: 13px; color: #333; margin: 0; }
header { background: #eaf2fb; border-bottom: 1px solid #c9d3de; padding: 10px 16px; font-size: 15px; color: #2a73c7; }
main { padding: 12px 16px; }
table { border-collapse: collapse; width: 100%; margin-top: 8px; }
th, td { border: 1px solid #dde4ec; padding: 5px 8px; text-align: left; }
th { background: #f5f7fa; }
button { margin: 8px 6px 0 0; padding: 4px 12px; }
#answer { margin-top: 10px; color: #8a94a3; }
</style>
<script>
function show(text) { document.getElementById('answer').textContent = text; }
function setMainRevc(item) { show('审批人: ' + item); }
function setCopyRevc(list) { show('抄送: ' + list); }
function setFawRevc(item) { show('转交: ' + item); }
function setspihtml(kind, text) { show('型号页 ' + kind + ': ' + text.length + ' 字'); }
// For the tests that drive the pages: what the page shows as its answer, and where a control's centre
// lies in the page ("x,y").
function answerText() { return document.getElementById('answer').textContent; }
function centreOf(id) {
  const r = document.getElementById(id).getBoundingClientRect();
  return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2);
}
</script></head><body>
)html";

// The buttons call functions the program is to supply on window.external. The answer element must
// stay in each body, because show() in the shared head writes to it.
const char* const kStockBody = R"html(<header>进销存管理</header><main>
<div>库存 3 条 · 今日入库 120 · 今日出库 45</div>
<table><tr><th>型号</th><th>品牌</th><th>封装</th><th>批号</th><th>数量</th><th>操作</th></tr>
<tr><td>BAV99</td><td>NXP</td><td>SOT-23</td><td>22+</td><td>30000</td><td><button onclick="window.external.zexj('BAV99','NXP','SOT-23','22+')">询价</button></td></tr>
<tr><td>STM32F103C8T6</td><td>ST</td><td>LQFP-48</td><td>23+</td><td>1200</td><td><button onclick="window.external.zexj('STM32F103C8T6','ST','LQFP-48','23+')">询价</button></td></tr>
<tr><td>LM358DR</td><td>TI</td><td>SOIC-8</td><td>21+</td><td>8000</td><td><button onclick="window.external.zexj('LM358DR','TI','SOIC-8','21+')">询价</button></td></tr>
</table>
<button onclick="window.external.ze_popchat('1002')">联系同事</button>
<button onclick="window.external.ze_spiderurl(location.origin + '/spider/model.html', '1')">抓取型号</button>
<button onclick="window.external.ze_uploadstore()">导入库存</button>
<button onclick="window.external.ze_openrec('')">消息管理器</button>
<button onclick="window.external.printf_ru('erp/docs/CK-2023-0117.pdf','CK-2023-0117')">打印出库单</button>
<div id="answer"></div></main>
)html";

// The button ids let a test find where to click through centreOf(), so renaming one breaks the
// tests that use it.
const char* const kApprovalsBody = R"html(<header>流程审批</header><main>
<table><tr><th>单号</th><th>事项</th><th>申请人</th><th>状态</th></tr>
<tr><td>SP-2023-0117</td><td>采购申请 BAV99 30K</td><td>李四</td><td>待审批</td></tr>
<tr><td>SP-2023-0118</td><td>报销 差旅</td><td>王五</td><td>已通过</td></tr>
</table>
<button id="recv" onclick="window.external.ze_app_recv('1003{|}王五')">选择审批人</button>
<button id="copy" onclick="window.external.ze_app_copy('1003{|}王五')">选择抄送人</button>
<button id="faw" onclick="window.external.ze_app_faw('1003|1004')">转交</button>
<div id="answer"></div></main>
)html";

// The page number is read from the address, so it shows the right value only because the sign-in
// step carries the query along; without one it shows 0.
const char* const kSupplierBody = R"html(<header>网站后台</header><main>
<div>供应商中心 · 第 <span id="page"></span> 页</div>
<table><tr><th>栏目</th><th>内容</th><th>更新</th></tr>
<tr><td>公司资料</td><td>华芯电子有限公司 · 深圳</td><td>今天</td></tr>
<tr><td>在售库存</td><td>3 个型号 · 39200 件</td><td>今天</td></tr>
<tr><td>网站询价</td><td>待回复 0 条</td><td>—</td></tr>
<tr><td>访客记录</td><td>本周 0 人次</td><td>—</td></tr>
</table>
<script>document.getElementById('page').textContent = new URLSearchParams(location.search).get('page') || '0';</script>
<div id="answer"></div></main>
)html";

// The chat buttons must match the buyer column: 李四 goes with 1002 and 王五 with 1003.
const char* const kBuyerBody = R"html(<header>最新急购</header><main>
<div>今日急购 3 条</div>
<table><tr><th>型号</th><th>品牌</th><th>封装</th><th>数量</th><th>发布时间</th><th>采购方</th><th>操作</th></tr>
<tr><td>TPS5430DDAR</td><td>TI</td><td>SOIC-8</td><td>5000</td><td>09:12</td><td>李四</td><td><button onclick="window.external.ze_popchat('1002')">联系</button></td></tr>
<tr><td>AMS1117-3.3</td><td>AMS</td><td>SOT-223</td><td>20000</td><td>10:40</td><td>王五</td><td><button onclick="window.external.ze_popchat('1003')">联系</button></td></tr>
<tr><td>ESP32-WROOM-32E</td><td>Espressif</td><td>模块</td><td>800</td><td>11:05</td><td>李四</td><td><button onclick="window.external.ze_popchat('1002')">联系</button></td></tr>
</table>
<div id="answer"></div></main>
)html";

const char* const kModelPage = "<html><body><div class=\"model\">BAV99 NXP SOT-23</div></body></html>";
// The same page of a site that writes GBK: "型号 BAV99".
const char* const kModelPageGbk = "<html><body>\xD0\xCD\xBA\xC5 BAV99</body></html>";

// The ERP's printable documents, by file name: a one-page delivery note as PDF.
const char* const kDocumentName = "CK-2023-0117.pdf";
// The first line is the title and the others are table rows, aligned with spaces, which works
// because they are set in Courier. The text goes unescaped into PDF strings, so it must not
// contain parentheses or backslashes.
const char* const kDocumentLines[] = {
    "Delivery note CK-2023-0117",
    "Model            Brand   Package    Batch   Quantity",
    "BAV99            NXP     SOT-23     22+       30000",
    "STM32F103C8T6    ST      LQFP-48    23+        1200",
    "LM358DR          TI      SOIC-8     21+        8000",
};

// Builds the PDF by hand: first the page's drawing commands, then the numbered objects, then the
// cross-reference table with the byte offset of each object.
std::string DeliveryNotePdf() {
    std::string content = "BT /F1 16 Tf 56 780 Td (" + std::string(kDocumentLines[0]) + ") Tj ET\n";
    // PDF coordinates start at the bottom of the page, so y falls by 22 for each row: 740, 718,
    // 696, 674.
    int y = 740;
    for (size_t i = 1; i < sizeof kDocumentLines / sizeof *kDocumentLines; ++i, y -= 22)
        content += "BT /F2 11 Tf 56 " + std::to_string(y) + " Td (" + kDocumentLines[i] + ") Tj ET\n";
    // Position in this array gives the object number, counting from 1. References such as "6 0 R"
    // depend on it, so an object inserted in the middle means renumbering them.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> "
        ">> "
        "/Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::string offsets;
    int number = 1;
    for (const std::string& object : objects) {
        char offset[32];
        // The offset is taken before the object is appended, so it points at the object's first
        // byte; the first is 9, the length of the header line. The format requires entries of
        // exactly 20 bytes, hence the space before the newline.
        std::snprintf(offset, sizeof offset, "%010zu 00000 n \n", pdf.size());
        offsets += offset;
        pdf += std::to_string(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    // After six objects number is 7, which is also the table size, since entry 0 is the head of
    // the free list.
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(number) + "\n0000000000 65535 f \n" + offsets;
    pdf += "trailer\n<< /Size " + std::to_string(number) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Makes a single-quoted script string, so it's becomes 'it\'s'. The < is written as an escape
// because a closing script tag inside the text would otherwise end the script element early. The
// text must be a single line.
std::string ScriptLiteral(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        if (c == '<')
            out += "\\x3c";
        else
            out += c;
    }
    return out + "'";
}

std::string HostName(const std::string& hostHeader) {
    const size_t colon = hostHeader.rfind(':');
    return colon == std::string::npos ? hostHeader : hostHeader.substr(0, colon);
}

// Called once per query argument; returning MHD_YES keeps the iteration going. An argument without
// a value is written with an empty one, so page=2&x becomes page=2&x=.
MHD_Result CollectQuery(void* out, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<std::string*>(out);
    *query += (query->empty() ? "" : "&") + std::string(key) + "=" + (value ? value : "");
    return MHD_YES;
}

// The state of a request this server answers itself; any other state is the file server's.
int g_announced;

// libmicrohttpd calls this several times for one request and keeps *state between the calls. It
// holds either the address of g_announced or whatever the file server put there.
MHD_Result AnswerRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                         const char*, const char* data, size_t* size, void** state) {
    auto* server = static_cast<const WebPageServer*>(self);
    // This must come before the state check, so that the file server sees an upload from its first
    // call and can set its own state. With no file server set, a POST falls through and ends as
    // 405.
    if (std::strcmp(method, "POST") == 0 && server->Uploads() != nullptr)
        return server->Uploads()->Answer(connection, url, method, data, size, state) != 0 ? MHD_YES : MHD_NO;
    // The first call only announces the request; the answer follows on the second.
    if (*state == nullptr) {
        *state = &g_announced;
        // Only the address of g_announced matters as a mark; its value is not read.
        return MHD_YES;
    }
    std::string body;
    std::string type;
    unsigned status = MHD_HTTP_OK;
    // Other methods, HEAD included, get 405.
    if (std::strcmp(method, "GET") != 0) {
        status = MHD_HTTP_METHOD_NOT_ALLOWED;
        body = "method not allowed";
        type = "text/plain";
    } else {
        const char* hostHeader =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST);
        std::string query;
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, &query);
        // Page sets a content type even when it finds nothing, so both strings are overwritten for
        // the 404.
        if (!server->Page(url, HostName(hostHeader ? hostHeader : "127.0.0.1"), query, &body, &type)) {
            status = MHD_HTTP_NOT_FOUND;
            body = "not found";
            type = "text/plain";
        }
    }
    // The library must copy the body, because it sends the response after this function has
    // returned and the local string is gone.
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type.c_str());
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // This gives up only our reference; the queued response keeps its own until it is sent.
    MHD_destroy_response(response);
    return queued;
}

// The state is null if the request ended before it was set, and a plain mark needs no cleanup.
// What remains belongs to the file server, which has to release it.
void OnCompleted(void*, MHD_Connection* connection, void** state, MHD_RequestTerminationCode why) {
    if (*state != nullptr && *state != &g_announced)
        FileServer::Completed(nullptr, connection, state, static_cast<int>(why));
}

}  // namespace

WebPageServer::WebPageServer(WebPageOptions options) : m_options(std::move(options)) {}

// Stopping the daemon also ends its thread, so no handler can use this object after it is
// destroyed.
WebPageServer::~WebPageServer() {
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}

// On failure it returns false and fills error, which may be null.
bool WebPageServer::Start(std::string* error) {
    // Loopback only: the pages take uploads, which no other machine may leave here.
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(m_options.port);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The handler receives this pointer, so the object must not move while the daemon runs. The
    // socket address option decides where to bind. At most 64 connections are held, and one idle
    // for 10 seconds is closed.
    m_daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, m_options.port, nullptr,
                                nullptr, &AnswerRequest, this, MHD_OPTION_SOCK_ADDR, &loopback,
                                MHD_OPTION_CONNECTION_LIMIT, 64U, MHD_OPTION_CONNECTION_TIMEOUT, 10U,
                                MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, nullptr, MHD_OPTION_END);
    if (!m_daemon) {
        if (error)
            *error = "the web pages cannot listen on port " + std::to_string(m_options.port);
        return false;
    }
    // With port 0 the system picks a free port, so the real one is asked for; redirects and the
    // iframe address are built from it.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : m_options.port;
    return true;
}

// Turns each configured call into a line of script run once the page has loaded. For example,
// ze_popchat:1002,a becomes window.external['ze_popchat']('1002','a').
std::string WebPageServer::AutoCallScript() const {
    std::string script = "<script>window.addEventListener('load', function () {\n";
    for (const std::string& call : m_options.autoCalls) {
        const size_t colon = call.find(':');
        const std::string name = call.substr(0, colon);
        std::string args;
        // Without a colon the whole text is the name and the call has no arguments; with a colon
        // and nothing behind it, the call gets one empty string.
        if (colon != std::string::npos) {
            std::string rest = call.substr(colon + 1);
            size_t start = 0;
            for (;;) {
                const size_t comma = rest.find(',', start);
                // A literal always has its quotes, so args is non-empty after the first argument
                // even if that was an empty string, and the comma is still added. For the last
                // argument substr stops at the end of the text.
                args += (args.empty() ? "" : ",") + ScriptLiteral(rest.substr(start, comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        // Each call has its own try, so a function that is missing or throws does not keep the
        // later ones from running.
        script += "  try { window.external[" + ScriptLiteral(name) + "](" + args + "); } catch (e) {}\n";
    }
    // This goes in as it stands, unlike the calls above, so it must be valid script without a
    // closing script tag.
    if (!m_options.autoScript.empty())
        script += "  try { " + m_options.autoScript + " } catch (e) {}\n";
    return script + "});</script>\n";
}

std::string WebPageServer::SignInStep(const std::string& host, const std::string& page,
                                      const std::string& query) const {
    const std::string target = "http://" + (m_options.pageHost.empty() ? host : m_options.pageHost) + ":" +
                               std::to_string(m_port) + page + (query.empty() ? "" : "?" + query);
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>登录</title></head><body>"
           "<script>location.replace(" +
           ScriptLiteral(target) + ");</script></body></html>";
}

// Paths must match exactly, including case. False means no such page, and body is then left
// untouched.
bool WebPageServer::Page(const std::string& path, const std::string& host, const std::string& query,
                         std::string* body, std::string* contentType) const {
    *contentType = "text/html; charset=utf-8";
    struct Entry {
        const char* entry;
        const char* page;
    };
    static const Entry kEntries[] = {
        {"/default.aspx", "/erp/stock.html"},
        {"/work/approvemgn.aspx", "/erp/approvals.html"},
        {"/suplier_im/supcenter_im.aspx", "/erp/supplier.html"},
        {"/zebuyer.aspx", "/site/buyer.html"},
    };
    for (const Entry& entry : kEntries) {
        if (path == entry.entry) {
            *body = SignInStep(host, entry.page, query);
            return true;
        }
    }
    struct Shown {
        const char* path;
        const char* title;
        const char* body;
    };
    static const Shown kPages[] = {
        {"/erp/stock.html", "进销存管理", kStockBody},
        {"/erp/approvals.html", "流程审批", kApprovalsBody},
        {"/erp/supplier.html", "网站后台", kSupplierBody},
        {"/site/buyer.html", "最新急购", kBuyerBody},
    };
    for (const Shown& shown : kPages) {
        if (path == shown.path) {
            // The frame counts as foreign only if framedHost differs from the host in the page's
            // own address, since the port is the same for both.
            const std::string frame =
                m_options.framedHost.empty()
                    ? std::string()
                    : "<iframe src=\"http://" + m_options.framedHost + ":" + std::to_string(m_port) +
                          "/frame/bridge.html\" style=\"width:10px;height:10px;border:0\"></iframe>";
            *body = Replace(kPageHead, "%TITLE%", shown.title) + shown.body + frame + AutoCallScript() +
                    "</body></html>";
            return true;
        }
    }
    if (path == std::string("/erp/docs/") + kDocumentName) {
        *contentType = "application/pdf";
        *body = DeliveryNotePdf();
        return true;
    }
    if (path == "/frame/bridge.html") {
        // A foreign page inside a trusted one: the handler WebKit offers every frame, with and without a
        // guessed signature, and the framing page's window.external.
        *body =
            "<!DOCTYPE html><html><body><script>\n"
            "var h = window.webkit && window.webkit.messageHandlers && "
            "window.webkit.messageHandlers.korvaneExternal;\n"
            "if (h) { h.postMessage(['ze_popchat', '1002']); h.postMessage(['', ['ze_popchat', '1002']]);\n"
            "  h.postMessage([undefined, ['ze_popchat', '1002']]); }\n"
            "try { parent.external.ze_popchat('1002'); } catch (e) {}\n"
            "try { window.external.ze_popchat('1002'); } catch (e) {}\n"
            "new Image().src = '/frame/tried';\n"
            "</script></body></html>";
        return true;
    }
    if (path == "/frame/tried") {
        // The bridge page requests this as its last step, so a raised count shows that its script
        // got through all its attempts, not merely that the frame was present. The answer is no
        // image, but the request alone is what counts.
        ++m_frameTries;
        *contentType = "text/plain";
        *body = "ok";
        return true;
    }
    if (path == "/spider/model.html") {
        *body = kModelPage;
        return true;
    }
    // The declared charset must agree with the bytes of the body, or the Chinese text would be
    // misread.
    if (path == "/spider/model-gbk.html") {
        *contentType = "text/html; charset=gbk";
        *body = kModelPageGbk;
        return true;
    }
    return false;
}

}  // namespace testserver
