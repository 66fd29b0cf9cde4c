// The picture cropper: a borderless tool window showing a picture stretched over it, darkened outside a
// crop rectangle the mouse moves and resizes. Every finished change saves the part under the rectangle
// as a PNG in the user's picture folder and tells the window that placed it (1231).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "duilib/WinImplBase.h"
#include "core/dialogs/CropGeometry.h"

class CCutPictureDialog : public DuiLib::WindowImplBase {
public:
    static constexpr uint32_t kMaskColour = 0x96000000;
    static constexpr uint32_t kFrameColour = 0xFF0AAEFF;
    static constexpr uint32_t kLabelBackColour = 0xB4000000;

    explicit CCutPictureDialog(HWND notify);

    void SetPicturePath(const std::wstring& path) { m_picturePath = path; }
    // Builds everything for the window's present size, draws the picture, starts the rectangle and saves
    // the first cut. False when the picture does not load.
    bool LoadPicture();
    std::wstring GetCropFilePath() const { return m_cropPath; }
    const CropGeometry& Geometry() const { return m_geometry; }
    // The darkened picture, the clear rectangle, its frame, handles and size label, into the context
    // the window paints with: one pass per paint.
    void PaintInto(HDC dc);

protected:
    LPCTSTR GetWindowClassName() const override { return L"ScreenDialog"; }
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override { return L"cut_picture.xml"; }
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI&) override {}
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    void Redraw();
    void SetShapeCursor();
    void SaveCut();
    void Release();

    HWND m_notify;
    std::wstring m_picturePath;
    std::wstring m_cropPath;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_picture;  // the picture stretched over the window, never darkened
    CropGeometry m_geometry;
    bool m_pressed = false;
};
