// The image object a rich-edit box embeds: one picture (local, downloaded, a face or a voice icon) that
// animates on the shared 100 ms timer and draws itself into the box.
#pragma once

#include <string>

#include "com.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/richole.h"
#include "com/textserv.h"
#include "imageole/CImagePictureCache.h"
#include "imageole/IImageOle.h"

// One object with three COM faces. IViewObject2 derives from IViewObject, so the same face answers
// for both ids. Methods are meant for the apartment thread: download workers get an id and a
// window, not this object, and the result comes back as a message.
class CImageOle final
    : public ComObject<ComBases<IOleObject, IViewObject2, IImageOle>, ComEntry<IOleObject, &IID_IOleObject>,
                       ComEntry<IViewObject2, &IID_IViewObject>, ComEntry<IViewObject2, &IID_IViewObject2>,
                       ComEntry<IImageOle, &IID_IImageOle>> {
public:
    // StartDownload cuts longer addresses to this length: of 600 characters the first 515 are
    // requested.
    static constexpr size_t kMaxAddressChars = 515;
    // With the terminator this makes 260, the classic MAX_PATH. The cut name is also the one
    // passed to OnDownloadDone, so the file written and the file shown agree.
    static constexpr size_t kMaxTargetChars = 259;

    CImageOle();

    // IOleObject.
    STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override;
    STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override;
    STDMETHODIMP SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    STDMETHODIMP Close(DWORD dwSaveOption) override;
    STDMETHODIMP SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override;
    STDMETHODIMP GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHODIMP InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) override;
    STDMETHODIMP GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) override;
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                        LPCRECT lprcPosRect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
    STDMETHODIMP Update() override;
    STDMETHODIMP IsUpToDate() override;
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override;
    STDMETHODIMP GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    STDMETHODIMP SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    // This overload answers E_NOTIMPL; the four-parameter one of IViewObject2 is a separate
    // method.
    STDMETHODIMP GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHODIMP Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    STDMETHODIMP Unadvise(DWORD dwConnection) override;
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    STDMETHODIMP GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE* pLogpal) override;

    // IViewObject2.
    STDMETHODIMP Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                      HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                      ViewObjectContinueProc pfnContinue, ULONG_PTR dwContinue) override;
    STDMETHODIMP GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                             HDC hicTargetDev, LOGPALETTE** ppColorSet) override;
    STDMETHODIMP Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) override;
    STDMETHODIMP Unfreeze(DWORD dwFreeze) override;
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    STDMETHODIMP GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
    STDMETHODIMP GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;

    // IImageOle.
    STDMETHODIMP SetOwnerWindow(HWND hWnd) override;
    STDMETHODIMP GetOwnerWindow(HWND* hWnd) override;
    // The text services and the text host are borrowed, so setting them does not prolong their
    // life.
    STDMETHODIMP SetTextServices(ITextServices* textServices) override;
    STDMETHODIMP GetTextServices(ITextServices** textServices) override;
    STDMETHODIMP SetTextHost(ITextHost* textHost) override;
    STDMETHODIMP GetTextHost(ITextHost** textHost) override;
    STDMETHODIMP SetUserValue(LONG value) override;
    STDMETHODIMP GetUserValue(LONG* value) override;
    STDMETHODIMP SetFaceIndex(LONG index) override;
    STDMETHODIMP GetFaceIndex(LONG* index) override;
    STDMETHODIMP GetDownloadPath(BSTR* path) override;
    STDMETHODIMP GetObjectRect(RECT* rect) override;
    STDMETHODIMP GetRawFormat(GUID* format) override;
    STDMETHODIMP SetBackColor(COLORREF colour) override;
    STDMETHODIMP SetFitWidth(LONG fit, LONG margin) override;
    // Notifies the sink given to SetAdvise; it does not repaint by itself.
    STDMETHODIMP FireViewChange() override;
    STDMETHODIMP SetVoice(LONG voice) override;
    STDMETHODIMP IsVoice(LONG* voice) override;
    STDMETHODIMP SetVoicePlaying(LONG playing) override;
    STDMETHODIMP IsVoicePlaying(LONG* playing) override;
    STDMETHODIMP LoadImage(LPCWSTR source) override;
    STDMETHODIMP SetDownloadPath(LPCWSTR path) override;
    STDMETHODIMP SetVoiceFile(LPCWSTR path) override;
    STDMETHODIMP GetVoiceFile(BSTR* path) override;
    STDMETHODIMP SaveAs(LPCWSTR path) override;
    STDMETHODIMP Unload() override;

    // One tick of the shared animation timer (called by the animation list).
    void OnAnimationTick();
    // The end of this object's download, on the apartment thread: the picture to show next.
    void OnDownloadDone(bool voice, bool succeeded, const std::wstring& target);

private:
    // Private, so outside code can neither delete the object nor put one on the stack; its life
    // ends through Release.
    ~CImageOle() override;
    // Writes each reported count to the debugger output and changes nothing.
    void CountChanged(ULONG count) override;
    HRESULT LoadPath(const std::wstring& path);
    // Takes a reference that is given back once the result message has been handled, so the object
    // outlives its download even if the box drops it. A job the pool refuses is posted as a failed
    // one and takes the same route. If the message window cannot be made, nothing starts and no
    // result follows.
    void StartDownload(const std::wstring& address, const std::wstring& target, bool voice);
    void Repaint(BOOL erase);
    void SelfPaint();
    bool LocateObject(RECT* rect, LONG* cp);
    ComPtr<IRichEditOle> BoxOle();
    LRESULT SendToBox(UINT message, WPARAM wParam, LPARAM lParam);

    // Dropped explicitly in the destructor, before the module's object count goes down, since the
    // library may unload once that count reaches zero.
    ComPtr<IOleClientSite> m_pClientSite;
    ComPtr<IAdviseSink> m_pAdviseSink;
    HWND m_hOwnerWnd = nullptr;
    // Not owned, like m_pTextHost: no reference is taken or released.
    ITextServices* m_pTextServices = nullptr;
    ITextHost* m_pTextHost = nullptr;
    // -1 until SetUserValue is called; m_faceIndex starts the same way.
    LONG m_userValue = -1;
    LONG m_faceIndex = -1;
    // White until SetBackColor changes it.
    COLORREF m_backColour = 0xFFFFFF;
    LONG m_fitWidth = 0;
    LONG m_voice = 0;
    LONG m_fitMargin = 0;
    // Held through CImagePictureCache and returned to it on destruction; null when there is no
    // picture.
    CSharedPicture* m_pPicture = nullptr;
    int m_currentFrame = 0;
    int m_ticksLeft = 0;
    // Independent of m_voice: setting one leaves the other alone.
    LONG m_voicePlaying = 0;
    std::wstring m_loadedPath;
    std::wstring m_wantedPath;
    // What SetDownloadPath stored and GetDownloadPath returns; a finished download does not change
    // it.
    std::wstring m_imagePath;
    // Empty until SetVoiceFile receives a non-empty path.
    std::wstring m_voiceFile;
};
