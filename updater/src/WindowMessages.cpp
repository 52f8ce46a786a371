/*
 * Holds the texts the updater shows, looked up by number; an unknown id gives an empty string
 * rather than an error.
 */
#include "WindowMessages.h"

#include <map>

namespace renova {

std::wstring loadString(int id)
{
    // Built once, at the first call. The progress message replaces the literal %d%% in string 118,
    // so that text must stay as it is.
    static const std::map<int, std::wstring> strings = {
        {102, L"塔比睿自动更新器"}, {103, L"开始下载更新"}, {104, L"下载完成"}, {105, L"启动更新"},
        {106, L"解压缩"}, {107, L"没有检测到更新"}, {108, L"更新文件已经准备好，是否开始安装？"},
        {109, L"你取消了更新"}, {110, L"Renova 无法访问更新服务器"}, {111, L"开始运行更新"},
        {112, L"更新完成"}, {113, L"无法找到更新文件，请与管理员联系！"}, {114, L"更新服务器的应答无法读取，请稍后重试！"},
        {115, L"无法获取配置文件！"}, {116, L"未知的下载错误"}, {117, L"更新失败"}, {118, L"当前下载进度 %d%%"},
        {119, L"保存配置文件失败！"}, {120, L"是"}, {121, L"否"}, {122, L"确定"}, {123, L"取消"},
        {124, L"重试"}, {125, L"放弃"}, {126, L"忽略"}, {127, L"更新服务器的应答不可用，已被拒绝，请与管理员联系！"},
    };
    const auto it = strings.find(id);
    return it == strings.end() ? std::wstring() : it->second;
}

}
