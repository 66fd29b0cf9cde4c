// The picture viewer's window: a title bar with the file name and a close button, the picture fitted
// into the rest, and a line with its size and scale. It shows the one file it was given and nothing
// else: no links, no other files, no programs.
#pragma once

#include <UIlib.h>

#include <string>

class CPictureView;

class COstrelFrame : public DuiLib::WindowImplBase {
public:
    explicit COstrelFrame(std::wstring picturePath);

    // The window's size for the picture: the picture with the frame around it, within the work area.
    static SIZE WindowSizeFor(int pictureWidth, int pictureHeight, const RECT& workArea);
    // The title: the file's own name, without its folder.
    static std::wstring TitleFor(const std::wstring& path);

    HWND CreateAndShow();

protected:
    LPCTSTR GetWindowClassName() const override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    void ShowScale(int clientWidth, int clientHeight);

    std::wstring m_path;
    CPictureView* m_view = nullptr;
};
