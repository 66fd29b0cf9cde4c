// Loading pictures from the shared cache, and the animation of frames on the shared timer.
#include <cwctype>

#include "imageole/CImageOle.h"
#include "imageole/CImageOleAnimator.h"
#include "imageole/ImageOleGeometry.h"
#include "imageole/ImageOleRoutines.h"

namespace {

// Stops at the first mismatch or terminator, so a short source is not read past its end. Capitals
// match, while https fails at index 4, where its s meets the colon.
bool IsRemote(const wchar_t* source) {
    static const wchar_t kScheme[] = L"http://";
    for (int i = 0; i < 7; ++i) {
        if (source[i] == L'\0' ||
            std::towlower(static_cast<wint_t>(source[i])) != static_cast<wint_t>(kScheme[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

STDMETHODIMP CImageOle::LoadImage(LPCWSTR source) {
    if (source == nullptr || source[0] == L'\0') {
        return S_FALSE;
    }
    Unload();
    const std::wstring& program = vendrel::ProgramFolder();
    std::wstring path;
    if (IsRemote(source)) {
        std::wstring address(source);
        bool voice = m_voice != 0;
        std::wstring& target = voice ? m_voiceFile : m_imagePath;
        path = program + (voice ? L"face/voice_node.png" : L"skin/recvingimg.gif");
        if (target.empty()) {
            target = vendrel::TemporaryFolder() + vendrel::SafeFileName(address);
        }
        // The download is started before LoadPath runs, since for a non-voice object LoadPath
        // overwrites m_imagePath, the string that target refers to. The result of LoadImage then
        // speaks of the placeholder, not of the download.
        StartDownload(address, target, voice);
    } else if (m_voice != 0 && vendrel::ExtensionOf(source) == L"spx") {
        path = program + L"face/voice_node.png";
    } else {
        path = source;
    }
    return LoadPath(path);
}

// The old use is given up first, so after S_FALSE the object has no picture and no ticks, while
// both paths keep their values for Draw. A path with no other user is decoded afresh.
HRESULT CImageOle::LoadPath(const std::wstring& path) {
    CImageOleAnimator::Instance().Leave(this);
    CImagePictureCache::Instance().Release(m_pPicture);
    m_pPicture = nullptr;
    if (!vendrel::FileExists(path)) {
        return S_FALSE;
    }
    CSharedPicture* picture = CImagePictureCache::Instance().Acquire(path);
    if (picture == nullptr) {
        return S_FALSE;
    }
    m_pPicture = picture;
    if (m_voice == 0) {
        m_imagePath = path;
    }
    m_wantedPath = path;
    m_loadedPath = path;
    m_currentFrame = 0;
    m_ticksLeft = 0;
    if (picture->frameCount > 1) {
        m_ticksLeft = vendrel::TicksForDelay(picture->delaysMs.empty() ? 0 : picture->delaysMs[0]);
        CImageOleAnimator::Instance().Join(this);
    }
    return S_OK;
}

// m_loadedPath is kept, so a later Draw can bring the picture back. A second call is harmless, as
// Release ignores null.
STDMETHODIMP CImageOle::Unload() {
    CImageOleAnimator::Instance().Leave(this);
    CImagePictureCache::Instance().Release(m_pPicture);
    m_pPicture = nullptr;
    return S_OK;
}

void CImageOle::OnAnimationTick() {
    if (m_pPicture == nullptr) {
        return;
    }
    // With 3 ticks left, two calls return here and the third moves on. The modulo wraps the last
    // frame: index 4 of 5 gives 5 % 5 = 0.
    if (--m_ticksLeft > 0) {
        return;
    }
    unsigned frames = m_pPicture->frameCount;
    m_currentFrame = frames == 0 ? 0 : static_cast<int>((static_cast<unsigned>(m_currentFrame) + 1) % frames);
    size_t frame = static_cast<size_t>(m_currentFrame);
    m_ticksLeft =
        vendrel::TicksForDelay(frame < m_pPicture->delaysMs.size() ? m_pPicture->delaysMs[frame] : 0);
    if (m_pTextHost != nullptr) {
        m_pTextHost->TxInvalidateRect(nullptr, TRUE);
    } else {
        SelfPaint();
    }
}
