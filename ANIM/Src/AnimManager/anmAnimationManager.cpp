#include "ANIM/Src/AnimManager/anmAnimationManager.h"

anmAnimationManager::anmAnimationManager(const char* dataFolder) : m_DataFolder(dataFolder ? dataFolder : "") {}

void anmAnimationManager::Init()
{
    m_bInitialised = true;
    m_UpdateCount = 0;
}

void anmAnimationManager::Shutdown()
{
    m_bInitialised = false;
    m_pHeightmap = nullptr;
}

void anmAnimationManager::Update()
{
    if (m_bInitialised)
        ++m_UpdateCount;
}

void anmAnimationManager::Load() {}
